/*
 * Checks help from the request for a topic to what the user then reads: which file is chosen among
 * several folders, how the page is moved through and searched, and which message appears when the
 * file cannot be used. A typical case builds a HelpAtHand, which writes TELKARO.HLP into a
 * temporary working folder, then calls show() and gets a Viewer, which finds the help window among
 * the owner's children. The Viewer reads and clicks that window's widgets by their object names.
 * The help file has to be written before the topic is asked for, and cases that click or search
 * first wait until the window is exposed. Cases about the choice of file pass their own folder
 * lists, and the last ones run against the help file the build makes.
 */
#include "core/HelpFile.h"
#include "gui/Application.h"
#include "gui/help/HelpEngine.h"
#include "gui/help/HelpViewer.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/BoxRecorder.h"
#include "support/TempWorkDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// A help file of three topics; topic 3 lies far enough down to scroll topic 1 away.
QByteArray threeTopics(const QString &firstHeading = QStringLiteral("Contents"))
{
    // Topic 1 holds both links near the top, so clickLink can reach them without scrolling. The
    // tests use "#topic3" because it lies farthest away.
    QString html = QStringLiteral("<html><body><h1><a name=\"topic1\">%1</a></h1>"
                                  "<p><a href=\"#topic3\">Go to three</a></p><p><a href=\"#topic2\">Go to two</a></p>")
                       .arg(firstHeading);
    // Sixty paragraphs put topic 2 well below the first screenful. Without them, checks that a
    // distant heading is out of view would fail in a tall enough window.
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>filler %1</p>").arg(i);
    // The word "zebra" stands once here and once in topic 3, and nowhere else. The rows of
    // findsWordsInTheTopics_data count on exactly these two places and on their order.
    html += QStringLiteral("<h2><a name=\"topic2\">Second topic</a></h2><p>The word zebra is here.</p>");
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>more filler %1</p>").arg(i);
    html += QStringLiteral("<h2><a name=\"topic3\">Third topic</a></h2><p>Another zebra lives here.</p>");
    // Text after topic 3 leaves room to scroll its heading up the page instead of stopping at the
    // end of the document.
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>last filler %1</p>").arg(i);
    html += QStringLiteral("</body></html>");
    return html.toUtf8();
}

// The window HELP TOPICS opened for `owner`, as the user sees it.
struct Viewer
{
    // Not owned here: the window belongs to the owner widget, so a Viewer must not be used after
    // that owner is destroyed.
    HelpViewer *window = nullptr;

    // Takes the first HelpViewer among the owner's children, or null if there is none. The other
    // members use the pointer unchecked, so a Viewer is only of use once help has been asked for
    // with this owner.
    explicit Viewer(QWidget &owner)
        : window(owner.findChild<HelpViewer *>())
    {}
    QTextBrowser *pages() const { return window->findChild<QTextBrowser *>(QStringLiteral("helpPages")); }
    // Buttons are found by object name, such as "helpBack" or "helpContents". A name that matches
    // nothing gives null, which the callers do not test.
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    QLineEdit *findEdit() const { return window->findChild<QLineEdit *>(QStringLiteral("helpFind")); }
    QString status() const { return window->findChild<QLabel *>(QStringLiteral("helpStatus"))->text(); }
    QString text() const { return pages()->toPlainText(); }

    // Answers for the text caret at `position`, an offset in the whole document that must lie
    // within it.
    bool inView(int position) const
    {
        QTextCursor cursor(pages()->document());
        cursor.setPosition(position);
        // cursorRect is already in viewport coordinates, so it compares directly with the
        // viewport's own rectangle. Testing the centre lets a line cut off slightly at the edge
        // still count as seen.
        return pages()->viewport()->rect().contains(pages()->cursorRect(cursor).center());
    }
    // The topic, "topicN", that the text at `position` belongs to.
    QString topicAt(int position) const
    {
        // Stays empty if no named anchor comes before `position`. Otherwise each later anchor
        // replaces the earlier one: a position in "filler 5" gives "topic1", one in "Another zebra
        // lives here." has passed three anchors and gives "topic3".
        QString topic;
        for (QTextBlock block = pages()->document()->begin(); block.isValid() && block.position() <= position;
             block = block.next()) {
            // Only the first fragment of a block is asked, so an anchor counts when it opens its
            // paragraph or heading, as it does in threeTopics().
            const QStringList anchors = block.begin().fragment().charFormat().anchorNames();
            if (!anchors.isEmpty())
                topic = anchors.first();
        }
        return topic;
    }
    // Whether the reader sees the heading `heading` of a topic (not a link that names it).
    bool seesHeading(const QString &heading) const
    {
        for (QTextBlock block = pages()->document()->begin(); block.isValid(); block = block.next()) {
            // The link text and the heading could read alike, so the block must also carry an
            // anchor name. The first such block decides the answer.
            if (block.text() == heading && !block.begin().fragment().charFormat().anchorNames().isEmpty())
                return inView(block.position());
        }
        // False therefore has two meanings, a heading out of view and a heading the page does not
        // contain. Mind the exact spelling in negated checks.
        return false;
    }
    void clickLink(const QString &href) const
    {
        for (QTextBlock block = pages()->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorHref() == href) {
                    QTextCursor cursor(pages()->document());
                    // One character in, the caret stands between the link's first and second
                    // letters. At the fragment's own start it would stand on the link's left edge,
                    // where the click could miss.
                    cursor.setPosition(it.fragment().position() + 1);
                    const QPoint at = pages()->cursorRect(cursor).center();
                    QTest::mouseClick(pages()->viewport(), Qt::LeftButton, {}, at);
                    return;
                }
            }
        }
        // QFAIL marks the test as failed but returns only from this helper. The calling test runs
        // on to its next check.
        QFAIL(qPrintable(QStringLiteral("no link to ") + href));
    }
    // Searches as a user does, by typing and pressing Return. Calling it again with the same words
    // moves on to the next match, which the "next match" row relies on.
    void find(const QString &words) const
    {
        // Typing adds to what the box holds, so a second "zebra" without this would search for
        // "zebrazebra".
        findEdit()->clear();
        QTest::keyClicks(findEdit(), words);
        QTest::keyClick(findEdit(), Qt::Key_Return);
    }
};

// A working folder whose TELKARO.HLP holds `helpFile`, and a window that asks for help.
struct HelpAtHand
{
    // Declared before the owner, so it is created first and destroyed last: the help window goes
    // while its folder still exists.
    TempWorkDir dir;
    // Stays hidden unless a test shows it. Destroying it also destroys the help window, its child.
    QWidget owner;

    explicit HelpAtHand(const QByteArray &helpFile = threeTopics())
    {
        dir.writeFile(QStringLiteral("TELKARO.HLP"), helpFile);
    }
    // Asks for topic `topic`; the window that answers.
    Viewer show(int topic)
    {
        // Both calls use the same owner, so repeated show() calls look at the same set of
        // children. The result may be ignored when an earlier Viewer is still at hand.
        help::showTopic(&owner, topic);
        return Viewer(owner);
    }
};

// The help file the build makes.
QByteArray builtHelpFile()
{
    QFile file(QStringLiteral(TELKARO_BUILT_HELP_FILE));
    // A file that cannot be opened gives an empty array instead of a failure here, so the trouble
    // shows up in the calling test's checks on the page.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every window of the program and every control on it, with its visibility.
QStringList visibilityOf(TelkaroApplication &app)
{
    // Entries have the form name=1 or name=0. Two lists taken at different times are equal only if
    // the same controls exist in the same order with the same visibility.
    QStringList seen;
    for (QWidget *window : {static_cast<QWidget *>(&app.mainWindow()), static_cast<QWidget *>(&app.resultsWindow()),
             static_cast<QWidget *>(&app.infoWindow())}) {
        seen.append(window->objectName() + QLatin1Char('=') + QString::number(window->isVisible()));
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // The help window is a child of the main window but a window of its own, so the
            // window() test leaves it and its controls out. Without that test, opening help would
            // itself change the list. isVisibleTo asks whether the control would show if its
            // window did, which still tells something about a window that is hidden.
            if (control->window() == window && !control->objectName().isEmpty())
                seen.append(control->objectName() + QLatin1Char('=') + QString::number(control->isVisibleTo(window)));
        }
    }
    return seen;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the slot of the same name without the ending, which runs once per row.
class TestHelpEngine : public QObject
{
    Q_OBJECT

private slots:
    void looksInTheWorkingDirectoryThenBesideTheProgram();
    void findsTheHelpFileInAnyLetterCase_data();
    void findsTheHelpFileInAnyLetterCase();
    void foldersAreSearchedInTheirOrder();
    void fallsBackToTheNextFolder();
    void aDirectoryOfThatNameDoesNotCount();
    void opensOnTopic1InAWindowOfItsOwn();
    void followsALinkAndComesBack();
    void contentsLeadsBackToTopic1();
    void findsWordsInTheTopics_data();
    void findsWordsInTheTopics();
    void saysSoWhenTheHelpFileIsMissing();
    void saysSoWhenTheHelpFileCannotBeRead();
    void anUnknownTopicOpensAtTheBeginning();
    void aSecondCallReusesTheWindowAndRereadsTheFile();
    void aSecondCallStartsAfreshOnTopic1();
    void changesNoWindowsVisibility_data();
    void changesNoWindowsVisibility();
    void saysSoWhenTheHelpFileWouldHoldTheViewer();
    void fetchesNothingTheHelpFileNames();
    void aFileOfThatNameThatHoldsNoPage_data();
    void aFileOfThatNameThatHoldsNoPage();
    void theBuiltHelpFileOpensOnItsContents();
    void everyLinkOfTheBuiltHelpFileLeadsToATopic();
    void theBuiltHelpFileTellsWhatTheWindowsDoNotShow_data();
    void theBuiltHelpFileTellsWhatTheWindowsDoNotShow();
};

void TestHelpEngine::looksInTheWorkingDirectoryThenBesideTheProgram()
{
    // The folder has to exist before helpFileFolders() is asked, because the first entry is
    // compared with it.
    TempWorkDir dir;
    const QStringList folders = help::helpFileFolders();
    QCOMPARE(folders.size(), 3);
    QCOMPARE(folders[0], dir.path());
    QCOMPARE(folders[1], QCoreApplication::applicationDirPath());
    // cleanPath resolves the "..": a program in /opt/telkaro/bin gives /opt/telkaro/share/telkaro.
    QCOMPARE(folders[2], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/telkaro"));
}

void TestHelpEngine::findsTheHelpFileInAnyLetterCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("upper case") << QStringLiteral("TELKARO.HLP");
    QTest::newRow("lower case") << QStringLiteral("telkaro.hlp");
    QTest::newRow("mixed case") << QStringLiteral("Telkaro.Hlp");
}

void TestHelpEngine::findsTheHelpFileInAnyLetterCase()
{
    QFETCH(QString, name);
    TempWorkDir dir;
    // The file's own name goes into the heading, so seeing that heading proves that this very file
    // was read.
    dir.writeFile(name, threeTopics(QStringLiteral("Found as ") + name));
    // The path must come back in the letter case used on disk. On a file system that tells cases
    // apart, any other spelling could not be opened.
    QCOMPARE(help::findHelpFile(help::helpFileFolders()), dir.filePath(name));

    QWidget owner;
    help::showTopic(&owner, 1);
    const Viewer viewer(owner);
    QVERIFY(viewer.window);
    QVERIFY(viewer.seesHeading(QStringLiteral("Found as ") + name));
}

void TestHelpEngine::foldersAreSearchedInTheirOrder()
{
    TempWorkDir dir;
    QTemporaryDir other;
    dir.writeFile(QStringLiteral("telkaro.hlp"), threeTopics());
    // Opening for writing is enough to create this file, and it stays empty. The search goes by
    // folder and name here, not by content.
    QFile copy(other.filePath(QStringLiteral("TELKARO.HLP")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // The same two folders are given in both orders, and the answer follows the order each time.
    // The different spellings show that letter case does not outrank the folder.
    QCOMPARE(help::findHelpFile({other.path(), dir.path()}), other.filePath(QStringLiteral("TELKARO.HLP")));
    QCOMPARE(help::findHelpFile({dir.path(), other.path()}), dir.filePath(QStringLiteral("telkaro.hlp")));
}

void TestHelpEngine::fallsBackToTheNextFolder()
{
    TempWorkDir dir;
    QTemporaryDir besideProgram;
    QFile file(besideProgram.filePath(QStringLiteral("TELKARO.HLP")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(threeTopics(QStringLiteral("Beside the program")));
    // Closing writes out the buffered page. Left open, the file could still look empty when the
    // help window reads it.
    file.close();

    QWidget owner;
    // Passing the folders explicitly makes this independent of what lies beside the test program.
    // The first folder is empty, so the page can only come from the second.
    help::showTopicFrom(&owner, 1, {dir.path(), besideProgram.path()});
    const Viewer viewer(owner);
    QVERIFY(viewer.seesHeading(QStringLiteral("Beside the program")));
}

void TestHelpEngine::aDirectoryOfThatNameDoesNotCount()
{
    TempWorkDir dir;
    // The relative path lands in the temporary folder because that is the current directory while
    // `dir` lives.
    QVERIFY(QDir().mkdir(QStringLiteral("telkaro.hlp")));
    QCOMPARE(help::findHelpFile({dir.path()}), QString());
}

void TestHelpEngine::opensOnTopic1InAWindowOfItsOwn()
{
    HelpAtHand session;
    // The owner is shown first so that the last check of this test can tell that opening help
    // leaves it on screen.
    session.owner.show();
    const Viewer viewer = session.show(1);
    QVERIFY(viewer.window->isVisible());
    QVERIFY(viewer.window->isWindow());
    QVERIFY(!viewer.window->isModal());
    QCOMPARE(viewer.window->windowTitle(), QStringLiteral("TELKARO Help"));
    // What is in view depends on the viewport's real size, so wait for the window before asking
    // about headings.
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
    QVERIFY(!viewer.seesHeading(QStringLiteral("Third topic")));
    QVERIFY(session.owner.isVisible());
}

void TestHelpEngine::followsALinkAndComesBack()
{
    HelpAtHand session;
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    // Nothing has been visited before topic 1, so there is nowhere to go back to yet.
    QVERIFY(!viewer.button("helpBack")->isEnabled());

    viewer.clickLink(QStringLiteral("#topic3"));
    QVERIFY(viewer.seesHeading(QStringLiteral("Third topic")));
    // Seeing topic 3 is not enough: the old heading must be gone, or the page might simply be tall
    // enough to show both.
    QVERIFY(!viewer.seesHeading(QStringLiteral("Contents")));

    QVERIFY(viewer.button("helpBack")->isEnabled());
    QTest::mouseClick(viewer.button("helpBack"), Qt::LeftButton);
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
    QVERIFY(!viewer.seesHeading(QStringLiteral("Third topic")));
}

void TestHelpEngine::contentsLeadsBackToTopic1()
{
    HelpAtHand session;
    // Opening directly on topic 3 means that no link has been followed, so the button cannot be
    // leaning on the visit history.
    const Viewer viewer = session.show(3);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QVERIFY(viewer.seesHeading(QStringLiteral("Third topic")));
    QTest::mouseClick(viewer.button("helpContents"), Qt::LeftButton);
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
}

void TestHelpEngine::findsWordsInTheTopics_data()
{
    // All searches of a row run one after the other in the same window, and the other columns
    // describe the state after the last one.
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("status");

    QTest::newRow("first match") << QStringList{"zebra"} << "zebra"
                                 << "topic2"
                                 << "";
    // The expected selection is the page's own lower-case text, not the words as typed.
    QTest::newRow("letter case ignored") << QStringList{"ZEBRA"} << "zebra"
                                         << "topic2"
                                         << "";
    QTest::newRow("next match") << QStringList{"zebra", "zebra"} << "zebra"
                                << "topic3"
                                << "";
    // With two matches in the page, the third search has none left below and starts again at the
    // top: topic2, topic3, topic2.
    QTest::newRow("round to the start") << QStringList{"zebra", "zebra", "zebra"} << "zebra"
                                        << "topic2"
                                        << "";
    QTest::newRow("several words") << QStringList{"Another zebra"} << "Another zebra"
                                   << "topic3"
                                   << "";
    // A miss selects nothing and leaves the place in topic 1. The status line quotes the words
    // that were typed.
    QTest::newRow("not there") << QStringList{"giraffe"} << ""
                               << "topic1"
                               << "\"giraffe\" is not in the help.";
}

void TestHelpEngine::findsWordsInTheTopics()
{
    QFETCH(QStringList, searches);
    QFETCH(QString, selected);
    QFETCH(QString, topic);
    QFETCH(QString, status);

    HelpAtHand session;
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    for (const QString &words : searches)
        viewer.find(words);

    // The text cursor holds the last match as its selection. Its position lies inside the topic
    // that holds the match, so topicAt can name it.
    const QTextCursor match = viewer.pages()->textCursor();
    QCOMPARE(match.selectedText(), selected);
    QVERIFY(viewer.inView(match.position()));
    QCOMPARE(viewer.topicAt(match.position()), topic);
    QCOMPARE(viewer.status(), status);
}

void TestHelpEngine::saysSoWhenTheHelpFileIsMissing()
{
    TempWorkDir dir;
    // The folders include two that lie near the test program, outside the temporary one. A help
    // file left there would be found and the rest of the test would mean nothing, so it stops here
    // with a reason.
    QVERIFY2(help::findHelpFile(help::helpFileFolders()).isEmpty(), "a help file lies where this test expects none");
    QWidget owner;
    help::showTopic(&owner, 1);
    const Viewer viewer(owner);
    QVERIFY(viewer.window->isVisible());
    QVERIFY(viewer.text().contains(QStringLiteral("Help is not available")));
    QVERIFY(viewer.text().contains(QStringLiteral("TELKARO.HLP could not be found")));
    // The message has to name every folder that was searched, so the user knows where the file
    // could go.
    for (const QString &folder : help::helpFileFolders())
        QVERIFY2(viewer.text().contains(folder), qPrintable(folder));
    QVERIFY(!viewer.button("helpContents")->isEnabled());
}

void TestHelpEngine::saysSoWhenTheHelpFileCannotBeRead()
{
    HelpAtHand session;
    FaultScope scope;
    // The file exists and can be found, and only opening it fails. This separates the "could not
    // be read" message from the "could not be found" one.
    faults::injectHost(HostCall::Open, EACCES);
    const Viewer viewer = session.show(1);
    QVERIFY(viewer.text().contains(QStringLiteral("was found but could not be read")));
    QVERIFY(viewer.text().contains(session.dir.filePath(QStringLiteral("TELKARO.HLP"))));
    QVERIFY(!viewer.text().contains(QStringLiteral("Contents")));
}

void TestHelpEngine::anUnknownTopicOpensAtTheBeginning()
{
    HelpAtHand session;
    // The page has topics 1 to 3, so 99 has no anchor to go to.
    const Viewer viewer = session.show(99);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
    QCOMPARE(viewer.status(), QStringLiteral("This help file has no topic 99; it opens at its beginning."));
}

void TestHelpEngine::aSecondCallReusesTheWindowAndRereadsTheFile()
{
    HelpAtHand session(threeTopics(QStringLiteral("First edition")));
    // Closing, not destroying: the next call is expected to bring this same window back, which the
    // count of one below confirms.
    session.show(1).window->close();

    // The heading is the only difference between the two files, so it alone tells whether the
    // second call read the file again.
    session.dir.writeFile(QStringLiteral("TELKARO.HLP"), threeTopics(QStringLiteral("Second edition")));
    const Viewer viewer = session.show(1);
    QCOMPARE(session.owner.findChildren<HelpViewer *>().size(), 1);
    QVERIFY(viewer.window->isVisible());
    QVERIFY(viewer.text().contains(QStringLiteral("Second edition")));
    QVERIFY(!viewer.text().contains(QStringLiteral("First edition")));
}

void TestHelpEngine::aSecondCallStartsAfreshOnTopic1()
{
    HelpAtHand session;
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    // The link adds to the visit history and the search moves the text cursor. Without such
    // changes, the reset checked below would prove nothing.
    viewer.clickLink(QStringLiteral("#topic3"));
    viewer.find(QStringLiteral("zebra"));

    // The returned Viewer is dropped because `viewer` still points to the window, which is used
    // again.
    session.show(1);
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
    QVERIFY(!viewer.button("helpBack")->isEnabled());
}

void TestHelpEngine::changesNoWindowsVisibility_data()
{
    QTest::addColumn<bool>("helpFilePresent");
    QTest::newRow("help file present") << true;
    QTest::newRow("help file missing") << false;
}

void TestHelpEngine::changesNoWindowsVisibility()
{
    QFETCH(bool, helpFilePresent);
    TempWorkDir dir;
    // In place before the program starts, so that the start-up notice counted at the end is
    // recorded.
    BoxRecorder boxes;
    TelkaroApplication app;
    QVERIFY(app.start({}));
    if (helpFilePresent)
        dir.writeFile(QStringLiteral("TELKARO.HLP"), threeTopics());
    // Taken after start-up and before help opens, so any difference later comes from the help
    // call.
    const QStringList before = visibilityOf(app);

    help::showTopic(&app.mainWindow(), 1);
    QVERIFY(Viewer(app.mainWindow()).window->isVisible());
    QCOMPARE(visibilityOf(app), before);
    QCOMPARE(app.mainWindow().windowTitle(), QStringLiteral("karvo.tkr"));
    QCOMPARE(boxes.asked().size(), 1); // the start-up notice only
}

void TestHelpEngine::saysSoWhenTheHelpFileWouldHoldTheViewer()
{
    // Twenty tables nested in one another, none of them closed, with a single word at the bottom.
    // The page is expected to be refused as a whole, so not even that word may appear.
    HelpAtHand session(QByteArray("<table><tr><td>").repeated(20) + "deep");
    const Viewer viewer = session.show(1);
    QVERIFY(viewer.window->isVisible());
    QVERIFY(viewer.text().contains(QStringLiteral("Help is not available")));
    QVERIFY(viewer.text().contains(
        session.dir.filePath(QStringLiteral("TELKARO.HLP")) + QStringLiteral(" cannot be shown")));
    QVERIFY(!viewer.text().contains(QStringLiteral("deep")));
    QVERIFY(!viewer.button("helpContents")->isEnabled());
}

// An image or a linked page named /dev/zero would never finish loading.
void TestHelpEngine::fetchesNothingTheHelpFileNames()
{
    // Three references lead to a device that has no end: a style sheet, an image and a link. If
    // one of them were loaded, the test would hang, so reaching the last check is part of the
    // proof.
    HelpAtHand session("<html><head><link rel=\"stylesheet\" href=\"/dev/zero\"></head><body>"
                       "<h1><a name=\"topic1\">Contents</a></h1><p><img src=\"file:///dev/zero\"></p>"
                       "<p><a href=\"file:///dev/zero\">zero</a></p></body></html>");
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
    // Following the link must leave the page as it was, with its heading still in view.
    viewer.clickLink(QStringLiteral("file:///dev/zero"));
    QVERIFY(viewer.seesHeading(QStringLiteral("Contents")));
}

void TestHelpEngine::aFileOfThatNameThatHoldsNoPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("100 MB") << "huge"
                            << "cannot be shown";
    // A pipe is not counted as a help file at all, hence "could not be found". The link to a
    // device is found but refused, hence "cannot be shown".
    QTest::newRow("a pipe, which would wait for a writer") << "fifo"
                                                           << "could not be found";
    QTest::newRow("a link to an endless device") << "zero"
                                                 << "cannot be shown";
}

void TestHelpEngine::aFileOfThatNameThatHoldsNoPage()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("TELKARO.HLP"));
    if (kind == u"huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize sets the length, 104857600 bytes, without any data being written by the test.
        QVERIFY(file.resize(100 * 1024 * 1024));
    } else if (kind == u"fifo") {
        // mkfifo is a system call and wants the path as bytes in the file system's encoding. It
        // returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }
    QWidget owner;
    help::showTopicFrom(&owner, 1, {dir.path()});
    const Viewer viewer(owner);
    QVERIFY(viewer.text().contains(QStringLiteral("Help is not available")));
    QVERIFY2(viewer.text().contains(said), qPrintable(viewer.text()));
}

void TestHelpEngine::theBuiltHelpFileOpensOnItsContents()
{
    // The built file is copied into the temporary folder under the usual name, so it is found and
    // opened by the same route as the small test page.
    HelpAtHand session(builtHelpFile());
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QVERIFY(viewer.seesHeading(QStringLiteral("TELKARO Help")));
    // An empty status means that topic 1 was found; an unknown topic would leave a message here.
    QCOMPARE(viewer.status(), QString());

    viewer.clickLink(QStringLiteral("#topic3"));
    QVERIFY(viewer.seesHeading(QStringLiteral("Searching for entries")));
}

void TestHelpEngine::theBuiltHelpFileTellsWhatTheWindowsDoNotShow_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("topic"); // where the words are first found
    // The words have to stand in the page in exactly this wording, letter case aside. Moving or
    // rewording such a passage means changing the row with it.
    QTest::newRow("the desktop launcher's folder") << "~/.local/share/telkaro"
                                                   << "topic2";
    QTest::newRow("the keys of the search panel") << "Enter in the box starts the search"
                                                  << "topic3";
    QTest::newRow("the formatting keys") << "Ctrl+B"
                                         << "topic8";
    QTest::newRow("the name field's place") << "into the box above the words ENTER FILENAME"
                                            << "topic10";
}

void TestHelpEngine::theBuiltHelpFileTellsWhatTheWindowsDoNotShow()
{
    QFETCH(QString, words);
    QFETCH(QString, topic);
    HelpAtHand session(builtHelpFile());
    const Viewer viewer = session.show(1);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    viewer.find(words);
    // A failed search would put its message here, so an empty status shows that the words were
    // found before their place is checked.
    QCOMPARE(viewer.status(), QString());
    QCOMPARE(viewer.topicAt(viewer.pages()->textCursor().position()), topic);
}

void TestHelpEngine::everyLinkOfTheBuiltHelpFileLeadsToATopic()
{
    // The result is empty when the file cannot be read, so it is checked before it is dereferenced
    // below.
    const std::optional<QString> page = help::readHelpFile(QStringLiteral(TELKARO_BUILT_HELP_FILE));
    QVERIFY(page);
    QTextDocument document;
    // The page is parsed without a window, since only the anchors and links are needed and not
    // their place on screen.
    document.setHtml(*page);
    QStringList anchors;
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Anchors and links are gathered over the whole page first, because a link may point
            // to a topic that comes later.
            anchors += it.fragment().charFormat().anchorNames();
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty())
                links.append(href);
        }
    }
    QVERIFY(anchors.contains(help::topicAnchor(1)));
    // The loop below would pass on an empty list. Requiring at least 13 links shows that the links
    // were really collected.
    QVERIFY(links.size() > 12);
    for (const QString &link : links) {
        // Every link must stay inside the page. For "#topic3", mid(1) drops the "#" and leaves
        // "topic3", which has to be among the anchors.
        QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
        QVERIFY2(anchors.contains(link.mid(1)), qPrintable(link));
    }
}

// The test class is declared in a .cpp file, so its generated code has to be included after it.
QTEST_MAIN(TestHelpEngine)
#include "test_helpengine.moc"
