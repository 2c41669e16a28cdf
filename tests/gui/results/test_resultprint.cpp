/*
 * Checks the printed result list at three depths: the layout function by itself, the window's
 * print button with a substitute printer behind it, and a real PDF read back word by word.
 * Expected pages are built by small helpers as lists of texts with their points, in drawing order.
 * The substitutes go into the window through setPrinter before the button is clicked, and each
 * either records, throws or writes a file. The layout counts in dots from the corner of the
 * printable area, so the PDF tests convert to points before comparing.
 */
#include "support/ResultsSession.h"

#include "gui/results/PagePrinter.h"
#include "gui/results/PrintSurface.h"
#include "gui/results/ResultListPage.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "support/PdfWords.h"
#include "support/RecordFixture.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

using Page = PrintedPage;
using Pages = std::vector<Page>;

// The expected pages below spell these texts out again, and the PDF test counts the non-empty
// ones, so a change here has to be made there too.
const QList<EntryRecord> kThree = {entry("ANNA", "BERG", "555-1", "555-2", "friend"),
    entry("BO", "CARLSSON", "", "7", ""), entry("CID", "DAHL", "1", "", "last")};

// What the page shows before any row: headings at y 100, underlines at y 140.
Page headingLines()
{
    // Order counts as well as position, since pages are compared element by element: five headings
    // from left to right, then five underlines.
    return {{{100, 100}, "NAME"}, {{550, 100}, "SURNAME"}, {{1000, 100}, "PHONE1"}, {{1400, 100}, "PHONE2"},
        {{1800, 100}, "COMMENTS"}, {{100, 140}, "---------"}, {{550, 140}, "----------------"},
        {{1000, 140}, "-------------"}, {{1400, 140}, "-------------"}, {{1800, 140}, "-------------------"}};
}

// Works on its own copy of the page and returns it, so calls can be chained. Needs five texts;
// empty ones are placed too, because the layout is expected to place a text for every cell.
Page withLine(Page page, int y, const QStringList &texts)
{
    // The same five x values as in headingLines, so that cells stand under their headings.
    const int xs[] = {100, 550, 1000, 1400, 1800};
    for (int i = 0; i < 5; ++i)
        page.push_back({{xs[i], y}, texts[i]});
    return page;
}

// Rows start at y 190 and go down by 50, so the fourth one, the add row, stands at 340. That
// figure decides the page limits chosen in pageLayout_data.
Page pageOfThreeMatches()
{
    Page page = headingLines();
    page = withLine(page, 190, {"ANNA", "BERG", "555-1", "555-2", "friend"});
    page = withLine(page, 240, {"BO", "CARLSSON", "", "7", ""});
    page = withLine(page, 290, {"CID", "DAHL", "1", "", "last"});
    return withLine(page, 340, {"", "", "", "", ""}); // the add row
}

// Text for a failed comparison. The quotes make empty texts and outer blanks visible, as in
// (1000,240) "" for BO's missing first phone.
QString describe(const Pages &pages)
{
    QStringList lines;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        lines.append(QStringLiteral("page %1:").arg(i + 1));
        for (const PlacedText &placed : pages[i]) {
            lines.append(
                QStringLiteral("(%1,%2) \"%3\"").arg(placed.topLeft.x()).arg(placed.topLeft.y()).arg(placed.text));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Both ends are included: namedRows(1, 5) gives N1 to N5. The null strings in the other cells
// compare equal to the "" used in pageOfNames, as Qt treats null and empty strings as equal.
std::vector<RowTexts> namedRows(int first, int last)
{
    std::vector<RowTexts> rows;
    for (int i = first; i <= last; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i), QString(), QString(), QString(), QString()});
    return rows;
}

Page pageOfNames(int first, int last)
{
    Page page = headingLines();
    // Counting from first puts the top row of any page at 190: pageOfNames(4, 5) has N4 at 190 and
    // N5 at 240.
    for (int i = first; i <= last; ++i)
        page = withLine(page, 190 + 50 * (i - first), {QStringLiteral("N%1").arg(i), "", "", "", ""});
    return page;
}

// Takes the place of a printer: records each page's texts and their points.
class RecordingPrinter : public PagePrinter, private PrintSurface
{
public:
    // Far below the last row of any list used here, so everything stays on one page unless a test
    // passes its own limit.
    static constexpr int kRoomyPage = 1000000;

    // The pages belong to the caller and are held by reference, because the printer itself is
    // handed over to the window. They have to outlive it.
    explicit RecordingPrinter(std::vector<Page> &pages, int lastLineTop = kRoomyPage)
        : m_pages(pages)
        , m_lastLineTop(lastLineTop)
    {}
    void printDocument(const PageDrawing &draw) override
    {
        // The first page is opened here, before drawing, since drawText writes to the last page
        // and needs one to exist. newPage then adds only the pages after it.
        m_pages.emplace_back();
        draw(*this);
    }

private:
    void drawText(QPoint topLeft, const QString &text) override { m_pages.back().push_back({topLeft, text}); }
    int lastLineTop() const override { return m_lastLineTop; }
    void newPage() override { m_pages.emplace_back(); }

    std::vector<Page> &m_pages;
    int m_lastLineTop;
};

// Throws before any drawing, with a message chosen by the test, so the window's handling can be
// checked without a printer that fails.
class FailingPrinter : public PagePrinter
{
public:
    explicit FailingPrinter(QString message)
        : m_message(std::move(message))
    {}
    void printDocument(const PageDrawing &) override { throw PrintFailed(m_message); }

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
    void printDocument(const PageDrawing &draw) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
        // Makes one layout dot 1/300 inch, the scale the tests use to turn points on the page into
        // PDF coordinates.
        printer.setResolution(kDotsPerInch);
        printOnto(printer, draw);
    }
    // Where the printable area lies on the page, in dots.
    static QRect printableArea()
    {
        // Neither this printer nor the one in printDocument sets a page size or margins, so both
        // have the default layout and the area agrees with the printed file. A page setting added
        // to one is needed in the other.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return printer.pageLayout().paintRectPixels(kDotsPerInch);
    }

private:
    QString m_fileName;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first, to supply the rows
// its namesake runs through.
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
    void longListGoesOnToASecondPage();
};

void TestResultPrint::pageLayout_data()
{
    QTest::addColumn<std::vector<RowTexts>>("rows");
    QTest::addColumn<int>("lastLineTop");
    QTest::addColumn<Pages>("expected");
    constexpr int roomy = RecordingPrinter::kRoomyPage;

    // An empty list still gives one page with the headings.
    QTest::newRow("no row after the heading") << std::vector<RowTexts>{} << roomy << Pages{headingLines()};
    QTest::newRow("only the add row") << std::vector<RowTexts>{RowTexts{}} << roomy
                                      << Pages{withLine(headingLines(), 190, {"", "", "", "", ""})};
    // The empty braces at the end are the add row, five empty texts.
    const std::vector<RowTexts> threeAndAddRow = {{"ANNA", "BERG", "555-1", "555-2", "friend"},
        {"BO", "CARLSSON", "", "7", ""}, {"CID", "DAHL", "1", "", "last"}, {}};
    QTest::newRow("three matches and the add row") << threeAndAddRow << roomy << Pages{pageOfThreeMatches()};
    // The limit is inclusive: the fourth row's top is exactly 340 and it stays on the page.
    QTest::newRow("the last row just fits") << threeAndAddRow << 340 << Pages{pageOfThreeMatches()};
    const QString longComment(80, QLatin1Char('c'));
    QTest::newRow("texts neither cut nor wrapped")
        << std::vector<RowTexts>{{" a ", "b", "", "", longComment}} << roomy
        << Pages{withLine(headingLines(), 190, {" a ", "b", "", "", longComment})};

    // One dot less than in the row above. N4 would start at 340, past 339, so it opens the second
    // page at 190.
    QTest::newRow("rows beyond the page go on to the next")
        << namedRows(1, 5) << 339 << Pages{pageOfNames(1, 3), pageOfNames(4, 5)};
    // With 290 as the limit, rows at 190, 240 and 290 fit, so seven names split into three, three
    // and one.
    QTest::newRow("three pages") << namedRows(1, 7) << 290
                                 << Pages{pageOfNames(1, 3), pageOfNames(4, 6), pageOfNames(7, 7)};
    // Even the first row, at 190, lies past a limit of 100. Each page has to take one row
    // regardless, or the layout would never get through the list.
    QTest::newRow("a page too short for two rows still takes one")
        << namedRows(1, 2) << 100 << Pages{pageOfNames(1, 1), pageOfNames(2, 2)};
}

void TestResultPrint::pageLayout()
{
    // Names and types have to match the columns added in pageLayout_data; Qt Test checks them only
    // at run time.
    QFETCH(std::vector<RowTexts>, rows);
    QFETCH(int, lastLineTop);
    QFETCH(Pages, expected);
    const Pages pages = resultListPages(rows, lastLineTop);
    QVERIFY2(pages == expected, qPrintable(describe(pages)));
}

void TestResultPrint::printDrawsEveryGridRow_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("lastLineTop");
    QTest::addColumn<Pages>("expected");
    constexpr int roomy = RecordingPrinter::kRoomyPage;
    // A search without matches still prints the grid's add row under the headings.
    QTest::newRow("no match") << 0 << roomy << Pages{withLine(headingLines(), 190, {"", "", "", "", ""})};
    QTest::newRow("three matches") << 3 << roomy << Pages{pageOfThreeMatches()};
    // A limit of 240 leaves room for two rows a page: ANNA and BO first, then CID and the add row.
    Page first = withLine(headingLines(), 190, {"ANNA", "BERG", "555-1", "555-2", "friend"});
    first = withLine(first, 240, {"BO", "CARLSSON", "", "7", ""});
    Page second = withLine(headingLines(), 190, {"CID", "DAHL", "1", "", "last"});
    second = withLine(second, 240, {"", "", "", "", ""});
    QTest::newRow("three matches on a short page") << 3 << 240 << Pages{first, second};
}

void TestResultPrint::printDrawsEveryGridRow()
{
    QFETCH(int, matches);
    QFETCH(int, lastLineTop);
    QFETCH(Pages, expected);
    // Declared before the session so that it is destroyed after it, as the window's printer refers
    // to it.
    Pages printed;
    ResultsSession session(kThree.mid(0, matches));
    session.results().setPrinter(std::make_unique<RecordingPrinter>(printed, lastLineTop));
    session.searchAll();
    session.click(inResults::printButton());
    // Printing twice would append further pages and fail this comparison.
    QVERIFY2(printed == expected, qPrintable(describe(printed)));
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestResultPrint::printFailureIsShownAndChangesNothing_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer") << QStringLiteral("No printer is installed.");
    QTest::newRow("printing fails") << QStringLiteral("Printing failed.");
    QTest::newRow("the queue refuses") << QStringLiteral("The printer Office is not accepting jobs.");
}

void TestResultPrint::printFailureIsShownAndChangesNothing()
{
    QFETCH(QString, message);
    ResultsSession session(kThree);
    session.results().setPrinter(std::make_unique<FailingPrinter>(message));
    session.searchAll();
    // Makes a row current before the failure, so that a lost or moved selection would show below.
    session.clickRow(2);
    session.click(inResults::printButton());

    QCOMPARE(session.boxes().errors(), QStringList{message});
    QCOMPARE(session.boxes().asked().first().caption, applicationTitle());
    QVERIFY(session.results().isVisible());
    // Three matches, the add row and one row above them, which is why BO, the second match, is row
    // 2.
    QCOMPARE(session.gridRowCount(), 5);
    QCOMPARE(session.gridRow(2), QStringList({"BO", "CARLSSON", "", "7", ""}));
    QCOMPARE(session.currentGridRow(), 2);
    for (const QString &name : inResults::listView())
        QVERIFY2(session.isShown(name), qPrintable(name));
}

void TestResultPrint::defaultPrinterRefusesWhenNoneIsInstalled()
{
    // The refusal can be seen only where no printer is set up, and elsewhere the call would print
    // on paper.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed here; no test sends a page to it");
    DefaultPrinter printer;
    // Stays false only if the refusal comes before the drawing function is called.
    bool drawn = false;
    try {
        printer.printDocument([&drawn](PrintSurface &) { drawn = true; });
        QFAIL("printing without a printer went through");
    } catch (const PrintFailed &failure) {
        QCOMPARE(failure.message(), QStringLiteral("No printer is installed."));
    }
    QVERIFY(!drawn);
}

void TestResultPrint::pdfPagePlacesEachTextAtItsPoint()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ResultsSession session(kThree);
    const QString pdf = session.dir().filePath(QStringLiteral("list.pdf"));
    session.results().setPrinter(std::make_unique<PdfPrinter>(pdf));
    session.searchAll();
    session.click(inResults::printButton());
    QVERIFY(session.boxes().asked().isEmpty());

    // Not const, because words are taken out as they are matched.
    PdfText text = readPdf(pdf);
    QCOMPARE(text.pages, 1);
    // Layout points count from this corner, the PDF's words from the corner of the page.
    const QPoint origin = PdfPrinter::printableArea().topLeft();
    // A point is 1/72 inch, so a dot is 0.24 points and x 100 lies 24 points into the printable
    // area.
    constexpr double kPointsPerDot = 72.0 / PdfPrinter::kDotsPerInch;
    constexpr double kTolerance = 0.5; // points, two dots
    int drawn = 0;
    for (const PlacedText &placed : pageOfThreeMatches()) {
        // An empty cell leaves no word in the PDF to look for.
        if (placed.text.isEmpty())
            continue;
        ++drawn;
        const double x = (origin.x() + placed.topLeft.x()) * kPointsPerDot;
        const double y = (origin.y() + placed.topLeft.y()) * kPointsPerDot;
        // Text alone would not do: the underlines of PHONE1 and PHONE2 are identical and differ
        // only in x.
        const auto at = std::find_if(text.words.begin(), text.words.end(), [&](const PdfWord &word) {
            return word.text == placed.text && std::abs(word.x - x) < kTolerance && std::abs(word.y - y) < kTolerance;
        });
        QVERIFY2(
            at != text.words.end(), qPrintable(QStringLiteral("\"%1\" not at %2,%3").arg(placed.text).arg(x).arg(y)));
        // Each word can serve one text only, and whatever is left at the end was printed without
        // being expected.
        text.words.erase(at);
    }
    QCOMPARE(drawn, 22); // 10 heading texts, then 5, 3 and 4 non-empty cells
    QVERIFY2(text.words.isEmpty(), qPrintable(text.words.isEmpty() ? QString() : text.words.first().text));
}

void TestResultPrint::longListGoesOnToASecondPage()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // At 50 dots a row, 80 entries take 4000 dots, over 13 inches, which is too long for one page.
    constexpr int kEntries = 80;
    FoundRecords found;
    for (int i = 1; i <= kEntries; ++i)
        found.append(i - 1, entry(QStringLiteral("N%1").arg(i)).raw());
    ResultsSession session;
    const QString pdf = session.dir().filePath(QStringLiteral("long.pdf"));
    session.results().setPrinter(std::make_unique<PdfPrinter>(pdf));
    session.show(std::move(found));
    session.click(inResults::printButton());
    QVERIFY(session.boxes().asked().isEmpty());

    const PdfText text = readPdf(pdf);
    QCOMPARE(text.pages, 2);
    const QRect area = PdfPrinter::printableArea();
    constexpr double kPointsPerDot = 72.0 / PdfPrinter::kDotsPerInch;
    constexpr double kTolerance = 0.5;
    const auto top = [&](int y) { return (area.top() + y) * kPointsPerDot; };
    // Top plus height, because QRect::bottom() gives one less than that.
    const double bottom = (area.top() + area.height()) * kPointsPerDot;

    // Every entry once, in order, each page's rows from the line 190 on under its own headings.
    int next = 1;
    double lastBottomOnFirstPage = 0;
    double lineHeight = 0;
    for (int page = 0; page < 2; ++page) {
        const QList<PdfWord> words = text.onPage(page);
        for (const char *heading : {"NAME", "SURNAME", "PHONE1", "PHONE2", "COMMENTS"}) {
            QVERIFY2(std::any_of(words.begin(), words.end(),
                         [&](const PdfWord &w) { return w.text == heading && std::abs(w.y - top(100)) < kTolerance; }),
                heading);
        }
        QCOMPARE(std::count_if(words.begin(), words.end(),
                     [&](const PdfWord &w) { return w.text.startsWith('-') && std::abs(w.y - top(140)) < kTolerance; }),
            5);
        // Restarts on each page, while next runs on across both.
        int line = 0;
        for (const PdfWord &word : words) {
            // The heading NAME also begins with N and would be taken for an entry.
            if (!word.text.startsWith('N') || word.text == QLatin1String("NAME"))
                continue;
            QCOMPARE(word.text, QStringLiteral("N%1").arg(next++));
            QVERIFY2(std::abs(word.y - top(190 + 50 * line++)) < kTolerance, qPrintable(word.text));
            QVERIFY2(word.bottom <= bottom, qPrintable(word.text)); // whole on the paper
            if (page == 0) {
                lastBottomOnFirstPage = word.bottom;
                // Used after the loop: one more row, 50 dots or 12 points lower, has to end below
                // the printable area, give or take a tenth of this height.
                lineHeight = word.bottom - word.y;
            }
        }
        QVERIFY(line > 0);
    }
    // next is one past the last entry seen, so 81 means that none is missing.
    QCOMPARE(next, kEntries + 1);
    // The first page is full: the line after its last would have run off the paper.
    QVERIFY(lastBottomOnFirstPage + 50 * kPointsPerDot > bottom - lineHeight * 0.1);
}

QTEST_MAIN(TestResultPrint)
#include "test_resultprint.moc"
