#include "support/ResultsSession.h"

#include "gui/results/PagePrinter.h"
#include "gui/results/PrintSurface.h"
#include "gui/results/ResultListPage.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "support/RecordFixture.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

using Page = std::vector<PlacedText>;

const QList<EntryRecord> kThree = {entry("ANNA", "BERG", "555-1", "555-2", "friend"),
    entry("BO", "CARLSSON", "", "7", ""), entry("CID", "DAHL", "1", "", "last")};

// What the page shows before any row: headings at y 100, underlines at y 140.
Page headingLines()
{
    return {{{100, 100}, "NAME"}, {{550, 100}, "SURNAME"}, {{1000, 100}, "PHONE1"}, {{1400, 100}, "PHONE2"},
        {{1800, 100}, "COMMENTS"}, {{100, 140}, "---------"}, {{550, 140}, "----------------"},
        {{1000, 140}, "-------------"}, {{1400, 140}, "-------------"}, {{1800, 140}, "-------------------"}};
}

Page withLine(Page page, int y, const QStringList &texts)
{
    const int xs[] = {100, 550, 1000, 1400, 1800};
    for (int i = 0; i < 5; ++i)
        page.push_back({{xs[i], y}, texts[i]});
    return page;
}

Page pageOfThreeMatches()
{
    Page page = headingLines();
    page = withLine(page, 190, {"ANNA", "BERG", "555-1", "555-2", "friend"});
    page = withLine(page, 240, {"BO", "CARLSSON", "", "7", ""});
    page = withLine(page, 290, {"CID", "DAHL", "1", "", "last"});
    return withLine(page, 340, {"", "", "", "", ""}); // the add row
}

QString describe(const Page &page)
{
    QStringList lines;
    for (const PlacedText &placed : page)
        lines.append(QStringLiteral("(%1,%2) \"%3\"").arg(placed.topLeft.x()).arg(placed.topLeft.y()).arg(placed.text));
    return lines.join(QLatin1Char('\n'));
}

// Takes the place of a printer: records each text and its point.
class RecordingPrinter : public PagePrinter, private PrintSurface
{
public:
    RecordingPrinter(Page &texts, int &pages)
        : m_texts(texts)
        , m_pages(pages)
    {}
    void printPage(const PageDrawing &draw) override
    {
        ++m_pages;
        draw(*this);
    }

private:
    void drawText(QPoint topLeft, const QString &text) override { m_texts.push_back({topLeft, text}); }

    Page &m_texts;
    int &m_pages;
};

class FailingPrinter : public PagePrinter
{
public:
    explicit FailingPrinter(QString message)
        : m_message(std::move(message))
    {}
    void printPage(const PageDrawing &) override { throw PrintFailed(m_message); }

private:
    QString m_message;
};

// A real page, printed to a PDF file at 300 dots per inch.
class PdfPrinter : public PagePrinter
{
public:
    static constexpr int kDotsPerInch = 300;

    explicit PdfPrinter(QString fileName)
        : m_fileName(std::move(fileName))
    {}
    void printPage(const PageDrawing &draw) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
        printer.setResolution(kDotsPerInch);
        printOnto(printer, draw);
    }
    // Where the printable area begins on the page, in dots.
    static QPoint printableTopLeft()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return printer.pageLayout().paintRectPixels(kDotsPerInch).topLeft();
    }

private:
    QString m_fileName;
};

struct PdfWord
{
    QString text;
    double x;
    double y;
};

// The words of a PDF with the top-left corners of their boxes, in points.
QList<PdfWord> wordsOf(const QString &pdf, int *pages)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("pdftotext failed");
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    *pages = int(html.count(QStringLiteral("<page ")));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(html))
        words.append({match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()});
    return words;
}

} // namespace

class TestResultPrint : public QObject
{
    Q_OBJECT

private slots:
    void pageLayout_data();
    void pageLayout();
    void printDrawsEveryGridRow_data();
    void printDrawsEveryGridRow();
    void printFailureIsShownAndChangesNothing_data();
    void printFailureIsShownAndChangesNothing();
    void defaultPrinterRefusesWhenNoneIsInstalled();
    void pdfPagePlacesEachTextAtItsPoint();
    void longListStaysOnOnePage();
};

void TestResultPrint::pageLayout_data()
{
    QTest::addColumn<std::vector<RowTexts>>("rows");
    QTest::addColumn<Page>("expected");

    QTest::newRow("no row after the heading") << std::vector<RowTexts>{} << headingLines();
    QTest::newRow("only the add row") << std::vector<RowTexts>{RowTexts{}}
                                      << withLine(headingLines(), 190, {"", "", "", "", ""});
    QTest::newRow("three matches and the add row") << std::vector<RowTexts>{
        {"ANNA", "BERG", "555-1", "555-2", "friend"}, {"BO", "CARLSSON", "", "7", ""}, {"CID", "DAHL", "1", "", "last"},
        {}} << pageOfThreeMatches();
    const QString longComment(80, QLatin1Char('c'));
    QTest::newRow("texts neither cut nor wrapped") << std::vector<RowTexts>{{" a ", "b", "", "", longComment}}
                                                   << withLine(headingLines(), 190, {" a ", "b", "", "", longComment});
}

void TestResultPrint::pageLayout()
{
    QFETCH(std::vector<RowTexts>, rows);
    QFETCH(Page, expected);
    const Page page = resultListPage(rows);
    QVERIFY2(page == expected, qPrintable(describe(page)));
}

void TestResultPrint::printDrawsEveryGridRow_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<Page>("expected");
    QTest::newRow("no match") << 0 << withLine(headingLines(), 190, {"", "", "", "", ""});
    QTest::newRow("three matches") << 3 << pageOfThreeMatches();
}

void TestResultPrint::printDrawsEveryGridRow()
{
    QFETCH(int, matches);
    QFETCH(Page, expected);
    Page printed;
    int pages = 0;
    ResultsSession session(kThree.mid(0, matches));
    session.results().setPrinter(std::make_unique<RecordingPrinter>(printed, pages));
    session.searchAll();
    session.click("Button1");
    QCOMPARE(pages, 1);
    QVERIFY2(printed == expected, qPrintable(describe(printed)));
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestResultPrint::printFailureIsShownAndChangesNothing_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer") << QStringLiteral("No printer is installed.");
    QTest::newRow("printing fails") << QStringLiteral("Printing failed.");
}

void TestResultPrint::printFailureIsShownAndChangesNothing()
{
    QFETCH(QString, message);
    ResultsSession session(kThree);
    session.results().setPrinter(std::make_unique<FailingPrinter>(message));
    session.searchAll();
    session.clickRow(2);
    session.click("Button1");

    QCOMPARE(session.boxes().errors(), QStringList{message});
    QCOMPARE(session.boxes().asked().first().caption, applicationTitle());
    QVERIFY(session.results().isVisible());
    QCOMPARE(session.gridRowCount(), 5);
    QCOMPARE(session.gridRow(2), QStringList({"BO", "CARLSSON", "", "7", ""}));
    QCOMPARE(session.currentGridRow(), 2);
    for (const char *name : {"StringGrid1", "Label1", "Button1", "Button3", "Button8"})
        QVERIFY2(session.isShown(name), name);
}

void TestResultPrint::defaultPrinterRefusesWhenNoneIsInstalled()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed here; no test sends a page to it");
    DefaultPrinter printer;
    bool drawn = false;
    try {
        printer.printPage([&drawn](PrintSurface &) { drawn = true; });
        QFAIL("printing without a printer went through");
    } catch (const PrintFailed &failure) {
        QCOMPARE(failure.message(), QStringLiteral("No printer is installed."));
    }
    QVERIFY(!drawn);
}

void TestResultPrint::pdfPagePlacesEachTextAtItsPoint()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ResultsSession session(kThree);
    const QString pdf = session.dir().filePath(QStringLiteral("list.pdf"));
    session.results().setPrinter(std::make_unique<PdfPrinter>(pdf));
    session.searchAll();
    session.click("Button1");
    QVERIFY(session.boxes().asked().isEmpty());

    int pages = 0;
    QList<PdfWord> words = wordsOf(pdf, &pages);
    QCOMPARE(pages, 1);
    const QPoint origin = PdfPrinter::printableTopLeft();
    constexpr double kPointsPerDot = 72.0 / PdfPrinter::kDotsPerInch;
    constexpr double kTolerance = 0.5; // points, two dots
    int drawn = 0;
    for (const PlacedText &placed : pageOfThreeMatches()) {
        if (placed.text.isEmpty())
            continue;
        ++drawn;
        const double x = (origin.x() + placed.topLeft.x()) * kPointsPerDot;
        const double y = (origin.y() + placed.topLeft.y()) * kPointsPerDot;
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &word) {
            return word.text == placed.text && std::abs(word.x - x) < kTolerance && std::abs(word.y - y) < kTolerance;
        });
        QVERIFY2(at != words.end(), qPrintable(QStringLiteral("\"%1\" not at %2,%3").arg(placed.text).arg(x).arg(y)));
        words.erase(at);
    }
    QCOMPARE(drawn, 22); // 10 heading texts, then 5, 3 and 4 non-empty cells
    QVERIFY2(words.isEmpty(), qPrintable(words.isEmpty() ? QString() : words.first().text));
}

void TestResultPrint::longListStaysOnOnePage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    std::vector<FoundEntry> found;
    for (int i = 1; i <= 100; ++i)
        found.push_back({i - 1, entry(QStringLiteral("N%1").arg(i))});
    ResultsSession session;
    const QString pdf = session.dir().filePath(QStringLiteral("long.pdf"));
    session.results().setPrinter(std::make_unique<PdfPrinter>(pdf));
    session.show(std::move(found));
    session.click("Button1");

    int pages = 0;
    const QList<PdfWord> words = wordsOf(pdf, &pages);
    QCOMPARE(pages, 1);
    const auto printed = [&words](const QString &text) {
        return std::any_of(words.begin(), words.end(), [&text](const PdfWord &word) { return word.text == text; });
    };
    // Row r prints at 140 + 50 r dots: row 60 (y 3140) fits the A4 page, row 80 (y 4140) lies beyond it.
    QVERIFY(printed(QStringLiteral("N1")));
    QVERIFY(printed(QStringLiteral("N60")));
    QVERIFY(!printed(QStringLiteral("N80")));
    QVERIFY(!printed(QStringLiteral("N100")));
}

QTEST_MAIN(TestResultPrint)
#include "test_resultprint.moc"
