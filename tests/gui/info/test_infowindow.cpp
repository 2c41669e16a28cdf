/*
 * Checks the information window, which shows one of two texts, the latest changes or the details
 * about the program, and takes turns with the main window on screen. A Session starts the whole
 * program in a temporary folder and gives access to the window, its two text boxes and its BACK
 * button. Command tests feed it steps by name through run() and check after each step that one
 * text and one window are showing. The other tests read the texts line by line with linesOf(), or
 * wait for the window to be exposed and measure its layout.
 */
#include "core/Startup.h"
#include "gui/Application.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "support/BoxRecorder.h"
#include "support/Controls.h"
#include "support/Keyboard.h"
#include "support/TempWorkDir.h"

#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The program started in a fresh working directory, its boxes answered.
struct Session
{
    // The order of these members matters: the program is created after the folder and the box
    // recorder, and it is destroyed before them.
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication app;

    // A failed start marks the test as failed but returns only from this constructor, so the test
    // body still runs.
    Session() { QVERIFY(app.start({})); }

    InfoWindow &info() { return app.infoWindow(); }
    // The controls are looked up by object name at each call, and a wrong name would give null.
    QTextEdit *readMe() { return info().findChild<QTextEdit *>(inInfo::readMeText()); }
    QTextEdit *about() { return info().findChild<QTextEdit *>(inInfo::aboutText()); }
    QPushButton *backButton() { return info().findChild<QPushButton *>(inInfo::backButton()); }

    // Shown within its window, whether or not the window itself is up.
    bool shows(QWidget *text) { return text->isVisibleTo(&info()); }

    // Esc, with the keyboard's focus in the shown text.
    void pressEscape()
    {
        // A key press reaches the control with the focus, so the window has to be active first.
        // The check after it makes sure that the focus is in the text that is showing, because Esc
        // has to work from there.
        QVERIFY(activate(info()));
        QCOMPARE(focusedControl(info()), shows(readMe()) ? inInfo::readMeText() : inInfo::aboutText());
        pressKey(info(), Qt::Key_Escape);
    }

    // Turns a word from a test row into the matching action. "close box" stands for closing the
    // window by its frame, and close() returning true means that the window accepted it. An
    // unknown word fails the test instead of being passed over.
    void run(const QString &step)
    {
        if (step == QLatin1String("REAME"))
            info().showReadMe();
        else if (step == QLatin1String("ABOUT"))
            info().showAbout();
        else if (step == QLatin1String("BACK"))
            QTest::mouseClick(backButton(), Qt::LeftButton);
        else if (step == QLatin1String("Esc"))
            pressEscape();
        else if (step == QLatin1String("close box"))
            QVERIFY(info().close());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
};

// Gives one entry per paragraph, with blank lines as empty strings. A text that ends in a line
// break therefore has one more, empty entry at the end.
QStringList linesOf(const QTextEdit *box)
{
    QStringList lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Drops everything but digits, so numbers written differently can be compared: "(012) 34-5"
// becomes "012345".
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

} // namespace

class TestInfoWindow : public QObject
{
    Q_OBJECT

private slots:
    void hiddenAtStartWithTheDesignLayout();
    void takesItsOuterSizeAndPlaceWhenShown();
    void commandSequences_data();
    void commandSequences();
    void readMeLines_data();
    void readMeLines();
    void readMeHasExactly27Lines();
    void aboutTextHas45Lines();
    void aboutTextSectionsComeInOrder();
    void aboutNumbersAreTheSampleEntrysNumbers();
    void aboutMachinesLineUpInColumns();
    void textsCannotBeChangedByTyping();
    void aboutTextScrolls();
};

void TestInfoWindow::hiddenAtStartWithTheDesignLayout()
{
    Session s;
    QCOMPARE(s.info().objectName(), inInfo::window());
    QVERIFY(!s.info().isVisible());
    QVERIFY(s.app.mainWindow().isVisible());

    // Places are relative to the parent widget and are set before the window is first shown, so
    // they can be read while it is hidden.
    QCOMPARE(s.readMe()->geometry(), QRect(16, 8, 361, 241));
    QCOMPARE(s.about()->geometry(), QRect(24, 0, 377, 257));
    QCOMPARE(s.backButton()->geometry(), QRect(168, 272, 65, 25));
    QCOMPARE(s.backButton()->text(), QStringLiteral("BACK"));
    // Before any command, the latest changes are the text that is set to show.
    QVERIFY(s.shows(s.readMe()));
    QVERIFY(!s.shows(s.about()));
    for (QTextEdit *box : {s.readMe(), s.about()}) {
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

void TestInfoWindow::takesItsOuterSizeAndPlaceWhenShown()
{
    Session s;
    s.info().showAbout();
    QVERIFY(QTest::qWaitForWindowExposed(&s.info()));
    // The expected rectangle includes the frame and title bar, which are known only after the
    // window system has put the window up.
    QCOMPARE(s.info().frameGeometry(), QRect(119, 112, 435, 326));
}

void TestInfoWindow::commandSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("mainVisible");
    QTest::addColumn<bool>("infoVisible");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("readMeShown");

    const QString latest = QStringLiteral("LATEST");
    const QString about = QStringLiteral("ABOUT TELKARO");
    QTest::newRow("REAME") << QStringList{"REAME"} << false << true << latest << true;
    QTest::newRow("ABOUT") << QStringList{"ABOUT"} << false << true << about << false;
    // The window keeps its caption and text when it is hidden. That is why rows ending in BACK,
    // Esc or the close box still expect those of the last command.
    QTest::newRow("ABOUT, BACK") << QStringList{"ABOUT", "BACK"} << true << false << about << false;
    QTest::newRow("ABOUT, BACK, REAME") << QStringList{"ABOUT", "BACK", "REAME"} << false << true << latest << true;
    QTest::newRow("REAME, BACK, ABOUT") << QStringList{"REAME", "BACK", "ABOUT"} << false << true << about << false;
    QTest::newRow("REAME, Esc") << QStringList{"REAME", "Esc"} << true << false << latest << true;
    QTest::newRow("ABOUT, Esc, REAME") << QStringList{"ABOUT", "Esc", "REAME"} << false << true << latest << true;
    QTest::newRow("REAME, close box") << QStringList{"REAME", "close box"} << true << false << latest << true;
    QTest::newRow("ABOUT, close box") << QStringList{"ABOUT", "close box"} << true << false << about << false;
    QTest::newRow("ABOUT, close box, REAME")
        << QStringList{"ABOUT", "close box", "REAME"} << false << true << latest << true;
    QTest::newRow("REAME, close box, ABOUT, BACK")
        << QStringList{"REAME", "close box", "ABOUT", "BACK"} << true << false << about << false;
}

void TestInfoWindow::commandSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, mainVisible);
    QFETCH(bool, infoVisible);
    QFETCH(QString, caption);
    QFETCH(bool, readMeShown);

    Session s;
    for (const QString &step : steps) {
        s.run(step);
        // Comparing two booleans with != holds when exactly one is true, so both a pair showing
        // together and a pair hidden together would fail. The check runs after every step, and the
        // message names the step that broke it.
        QVERIFY2(s.shows(s.readMe()) != s.shows(s.about()), qPrintable(QStringLiteral("after ") + step));
        QVERIFY2(s.app.mainWindow().isVisible() != s.info().isVisible(), qPrintable(QStringLiteral("after ") + step));
    }
    QCOMPARE(s.app.mainWindow().isVisible(), mainVisible);
    QCOMPARE(s.info().isVisible(), infoVisible);
    QCOMPARE(s.info().windowTitle(), caption);
    QCOMPARE(s.shows(s.readMe()), readMeShown);
    QCOMPARE(s.shows(s.about()), !readMeShown);
    // The steps switch between the main and the information window only, so the results window has
    // to stay hidden throughout.
    QVERIFY(!s.app.resultsWindow().isVisible());
}

void TestInfoWindow::readMeLines_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("line");

    const QStringList expected = {
        "Latest Changes:",
        "=============",
        "",
        "The help file was not updated with the latest changes. ",
        "These changes are as follows:",
        "",
        "Add a record:",
        "===========",
        "On the menu bar, click SEARCH/EDIT. Search on any record -",
        "It does not matter if no records are returned.",
        "Highlight the first empty record (click once) and then click EDIT.",
        "Insert details and click DONE.",
        "The newly inserted record will be correctly sorted on next search.",
        "",
        "Edit a record:",
        "===========",
        "Search for the record, highlight it and click EDIT.",
        "Edit the details and click DONE.",
        "If name/surname was changed, the record will be correctly",
        "sorted on next search.",
        "",
        "Delete a record:",
        "=============",
        "Search for the record, highlight it and click EDIT. ",
        "Edit out the name so that the name field is left blank, then click DONE.",
        "Next time TELKARO is started, the record will be removed.",
        "",
    };
    // Lines are numbered from 1 in the rows, and readMeLines() subtracts 1 again to index the
    // list.
    for (int i = 0; i < expected.size(); ++i)
        QTest::addRow("line %d", i + 1) << i + 1 << expected[i];
}

void TestInfoWindow::readMeLines()
{
    QFETCH(int, number);
    QFETCH(QString, line);
    Session s;
    s.info().showReadMe();
    const QStringList lines = linesOf(s.readMe());
    // Stops the test before the index below could run past the end of a text that is too short.
    QVERIFY(number <= lines.size());
    QCOMPARE(lines[number - 1], line);
}

void TestInfoWindow::readMeHasExactly27Lines()
{
    Session s;
    QCOMPARE(linesOf(s.readMe()).size(), 27);
    // 27 lines have 26 breaks between them, the last one standing before the empty final line.
    QCOMPARE(s.readMe()->toPlainText().count(QLatin1Char('\n')), 26);
}

void TestInfoWindow::aboutTextHas45Lines()
{
    Session s;
    QCOMPARE(linesOf(s.about()).size(), 45);
}

void TestInfoWindow::aboutTextSectionsComeInOrder()
{
    Session s;
    const QStringList lines = linesOf(s.about());
    // One mark per section, in the order the about text gives them.
    const QStringList marks = {"Qt", "Zidu Software", "P.O. Box", "Postal code", "Telephone: +99", "Fax: +99",
        "@example.com", "free for personal use", "another application", "business use", "tried on these computers",
        "Processor:", "Memory:", "System:", "smaller machines", "not tried", "report it by e-mail",
        "as is, without warranty", "not liable for any loss, damage", "TELKARO FEEDBACK", "Kind regards"};
    int previous = -1;
    for (const QString &mark : marks) {
        int found = -1;
        // Each search begins on the line after the previous mark, so two marks may not share a
        // line. If a mark is absent, `found` stays -1, which is not greater than `previous` even
        // for the first mark, and the check below fails.
        for (int i = previous + 1; i < lines.size() && found < 0; ++i) {
            if (lines[i].contains(mark))
                found = i;
        }
        QVERIFY2(found > previous, qPrintable(QStringLiteral("missing or out of order: ") + mark));
        previous = found;
    }
    QVERIFY(lines.first().contains(QLatin1String("TELKARO")));
    // The greeting is signed: a name follows it.
    QVERIFY(!lines.value(previous + 1).trimmed().isEmpty());
    // Blank lines separate the sections: the address, the numbers, the terms, the machines.
    for (const char *sectionStart :
        {"Zidu Software", "Telephone:", "E-mail:", "TELKARO is free", "TELKARO was tried"}) {
        // Finds the first line that starts with the given words. It must exist and must not be the
        // first line of the text, or there would be no line before it to test for blankness.
        int at = 0;
        while (at < lines.size() && !lines[at].startsWith(QLatin1String(sectionStart)))
            ++at;
        QVERIFY2(at > 0 && at < lines.size() && lines[at - 1].isEmpty(), sectionStart);
    }
}

void TestInfoWindow::aboutNumbersAreTheSampleEntrysNumbers()
{
    // The sample entry advertises the same maker: its fax in PHONE1, its telephone in PHONE2.
    Session s;
    const QStringList lines = linesOf(s.about());
    const EntryRecord sample = sampleEntry();
    // Replaces the first digit of the local number with the country code 99: "(012) 3456" has the
    // digits 0123456, loses the 0 and becomes "99123456".
    const auto international = [](const QString &local) { return QStringLiteral("99") + digitsOf(local).mid(1); };
    // value(0) gives an empty string when no line matches, so a missing line fails the comparison
    // instead of reading past the list.
    const QString fax = lines.filter(QStringLiteral("Fax:")).value(0);
    const QString telephone = lines.filter(QStringLiteral("Telephone:")).value(0);
    QCOMPARE(digitsOf(fax), international(sample.text(Field::Phone1)));
    QCOMPARE(digitsOf(telephone), international(sample.text(Field::Phone2)));
}

void TestInfoWindow::aboutMachinesLineUpInColumns()
{
    Session s;
    s.info().showAbout();
    // The column positions come from the laid-out text, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&s.info()));
    // Where each tab-separated column starts, on every line of the machines' table.
    QList<QList<qreal>> starts;
    for (QTextBlock block = s.about()->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        // Exactly two tabs mark a row of the table, so a line of the about text with any other
        // number of tabs is left out.
        if (line.count(QLatin1Char('\t')) != 2)
            continue;
        const QTextLine layoutLine = block.layout()->lineAt(0);
        const int firstTab = line.indexOf(QLatin1Char('\t'));
        const int secondTab = line.indexOf(QLatin1Char('\t'), firstTab + 1);
        // A column starts at the character after its tab. In "A\tBC\tD" the tabs are at 1 and 4,
        // so the positions measured are those of characters 2 and 5.
        starts.append({layoutLine.cursorToX(firstTab + 1), layoutLine.cursorToX(secondTab + 1)});
        // The first machine's column ends before the second one begins.
        QVERIFY2(layoutLine.cursorToX(secondTab) < starts.last()[1], qPrintable(line));
    }
    // Checked before the comparison below, which would pass without comparing anything if no row
    // had been found.
    QCOMPARE(starts.size(), 4); // the heading, processor, memory, system
    for (const QList<qreal> &row : starts)
        QCOMPARE(row, starts.first());
    // The second machine's widest entry still fits the box.
    QVERIFY(s.about()->document()->idealWidth() <= s.about()->viewport()->width());
}

void TestInfoWindow::textsCannotBeChangedByTyping()
{
    Session s;
    s.info().showAbout();
    const QStringList before = linesOf(s.about());
    s.about()->setFocus();
    // The keys try three kinds of change: inserting text, deleting a character and breaking a
    // line.
    QTest::keyClicks(s.about(), QStringLiteral("changed"));
    QTest::keyClick(s.about(), Qt::Key_Delete);
    QTest::keyClick(s.about(), Qt::Key_Return);
    QCOMPARE(linesOf(s.about()), before);
}

void TestInfoWindow::aboutTextScrolls()
{
    Session s;
    s.info().showAbout();
    QVERIFY(QTest::qWaitForWindowExposed(&s.info()));
    QTextEdit *box = s.about();
    // True when the middle of the caret at the block's start lies within the visible part of the
    // box. Both rectangles are in viewport coordinates.
    const auto inView = [box](const QTextBlock &block) {
        QTextCursor cursor(block);
        return box->viewport()->rect().contains(box->cursorRect(cursor).center());
    };
    const QTextBlock first = box->document()->firstBlock();
    const QTextBlock lastWritten = box->document()->lastBlock().previous();
    QVERIFY(inView(first));
    QVERIFY(!inView(lastWritten)); // 45 lines do not fit the box

    // Ctrl+End also works in a read-only box, where it moves the view and leaves the text alone.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(inView(lastWritten));
    QVERIFY(!inView(first));
}

// The test class is declared in a .cpp file, so its generated code is included below.
QTEST_MAIN(TestInfoWindow)
#include "test_infowindow.moc"
