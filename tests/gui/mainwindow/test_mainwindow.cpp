/*
 * Runs the program through its main window and checks which controls show, where they sit, how the
 * clock runs and how closing treats the open file. Tests that need a running program make their
 * own StartedProgram, send commands through its driver and read message boxes from its boxes.
 * Tests about ending the program pass the step to exitCodeAfter, which yields the exit code or
 * kStillRunning. In the tests at close the order matters: the file is written before start(),
 * while the changed flag, the answers and the faults are set after it and before the close.
 */
#include "gui/Commands.h"
#include "gui/mainwindow/Visibility.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/FakeClock.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/StartedProgram.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QWindow>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Turns the controls a test expects into the full list for shownControls(): the clock shows in
// each state tested here, and the sorting gives both lists one order, which QCOMPARE needs. The
// argument is taken by value, so the caller's list stays as it was.
QStringList withClock(QStringList controls)
{
    controls.append(inMain::clock());
    controls.sort();
    return controls;
}

// Keeps the order of the actions, so comparing the result checks the sequence of a menu as well as
// its wording.
QStringList captionsOf(const QList<QAction *> &actions)
{
    QStringList captions;
    for (const QAction *action : actions)
        captions.append(action->text());
    return captions;
}

// The question that follows the error box when compaction fails; both failure tests compare it
// word for word.
const QString kCloseAnyway = QStringLiteral("The file was not compacted. Close anyway?");

} // namespace

// QtTest runs the private slots as tests, in the order declared here. A slot ending in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once for
// each row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startShowsOnlyTheMenuBarAndTheClock();
    void windowSitsAtItsPlace();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void menuBarHoldsTheCommandsInOrder();

    void visibilityTable_data();
    void visibilityTable();
    void tableKeepsEachPanelToItsOwnControls();
    void fileMenuOpenedAndDismissedKeepsTheSearchString();
    void searchEditTwiceLeavesTheStateOfOnce();
    void searchEditHidesTheResultsWindow();
    void fileCommandsHideTheResultsWindow_data();
    void fileCommandsHideTheResultsWindow();
    void rowsOfTheOtherWindows_data();
    void rowsOfTheOtherWindows();
    void readMeAndAboutTakeThePlaceOfTheMainWindow_data();
    void readMeAndAboutTakeThePlaceOfTheMainWindow();

    void clockShowsTheTimeOfDayAndTicks();

    void exitAndTheCloseBoxEndTheProgramAlike_data();
    void exitAndTheCloseBoxEndTheProgramAlike();
    void hiddenMainWindowKeepsTheProgramRunning();
    void closeCompactsOnlyWhenTheFlagIsExactlyT_data();
    void closeCompactsOnlyWhenTheFlagIsExactlyT();
    void failedCompactionAsksWhetherToCloseAnyway_data();
    void failedCompactionAsksWhetherToCloseAnyway();
    void compactionFailingInsideItsWritesKeepsTheFile_data();
    void compactionFailingInsideItsWritesKeepsTheFile();
    void failedTestedGroupAtCloseEndsTheProgramWithoutClosing();
};

// The expected list is written without withClock because it has one element and needs no sorting.
// Both search and file panels must therefore be hidden until a command asks for them.
void TestMainWindow::startShowsOnlyTheMenuBarAndTheClock()
{
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.window().isVisible());
    QVERIFY(program.window().menuBar()->isVisible());
    QCOMPARE(program.driver.shownControls(), QStringList{inMain::clock()});
    // The flag starts as a text other than "T", so closing straight after the start compacts
    // nothing. closeCompactsOnlyWhenTheFlagIsExactlyT runs this same value as its first row.
    QCOMPARE(program.window().changedFlag(), QStringLiteral("Edit2"));
    QCOMPARE(program.window().extension(), QStringLiteral("tkr"));
}

void TestMainWindow::windowSitsAtItsPlace()
{
    StartedProgram program;
    QVERIFY(program.start());
    MainWindow &window = program.window();
    QCOMPARE(window.pos(), QPoint(126, 113));
    // The client area below the menu bar holds every control, the never-shown edits too.
    const QRect client = window.centralWidget()->rect();
    // Only direct children are looked at, since geometry() is relative to the parent: a nested
    // widget's rectangle could not be compared with the central widget's.
    for (QWidget *control : window.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
}

// Places are relative to the central widget, which starts below the menu bar. The caption column
// counts only for labels and buttons; for the grid, the list, the edits and the clock it is left
// empty and never compared.
void TestMainWindow::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    // The control's name doubles as the tag of the row, so a failure names the control. It goes in
    // through "%s" so that a percent sign in it could not be read as a format.
    const auto row = [](const QString &name, const QRect &place, const char *caption) {
        QTest::addRow("%s", qPrintable(name)) << name << place << QString::fromUtf8(caption);
    };
    row(inMain::clock(), QRect(256, 0, 57, 25), "");
    row(inMain::letterGrid(), QRect(0, 32, 289, 41), "");
    row(inMain::clearLastButton(), QRect(24, 72, 105, 25), "Clear last character");
    row(inMain::clearAllButton(), QRect(136, 72, 65, 25), "Clear all");
    row(inMain::searchField(), QRect(8, 120, 193, 21), "");
    row(inMain::bySurnameButton(), QRect(216, 96, 105, 25), "BY SURNAME");
    row(inMain::byNameButton(), QRect(216, 120, 89, 25), "BY NAME");
    row(inMain::searchButton(), QRect(40, 152, 89, 25), "START SEARCH");
    row(inMain::searchCancelButton(), QRect(144, 152, 65, 25), "CANCEL");
    // The places of the file panel overlap. The list covers 121 by 97 from the corner, and the
    // name field at (16, 40) lies inside it; the three OK buttons share the point (16, 104). Only
    // one command's set can be shown at a time, which visibilityTable checks.
    row(inMain::fileList(), QRect(0, 0, 121, 97), "");
    row(inMain::nameField(), QRect(16, 40, 81, 21), "");
    row(inMain::newOkButton(), QRect(16, 104, 25, 25), "OK");
    row(inMain::openOkButton(), QRect(16, 104, 33, 25), "OK");
    row(inMain::saveAsOkButton(), QRect(16, 104, 25, 25), "OK");
    row(inMain::fileCancelButton(), QRect(48, 104, 57, 25), "CANCEL");
    row(inMain::changedFlag(), QRect(288, 168, 25, 21), "");
    row(inMain::extensionHolder(), QRect(312, 160, 17, 21), "");
    // Labels keep their place and height and grow to their caption.
    row(inMain::letterHint(), QRect(24, 16, 194, 13), "Click on character to add to search string");
    row(inMain::searchLabel(), QRect(32, 104, 161, 17), "ENTER SEARCH STRING");
    row(inMain::fileNameLabel(), QRect(8, 64, 93, 13), "ENTER FILENAME");
}

// Labels are checked more loosely than the rest: position and height must match exactly, but the
// width may exceed the table's. The other controls must match the whole rectangle.
void TestMainWindow::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    StartedProgram program;
    QVERIFY(program.start());
    QWidget *control = program.driver.control(name);
    QVERIFY(control);
    // The places in the table hold only if the central widget is the direct parent, as geometry()
    // counts from there.
    QCOMPARE(control->parentWidget(), program.window().centralWidget());
    // The clock is a label too, but its text changes with the time and its rectangle is fixed, so
    // it skips this branch and is compared by geometry below.
    if (auto *label = qobject_cast<QLabel *>(control); label && name != inMain::clock()) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->pos(), place.topLeft());
        QCOMPARE(label->height(), place.height());
        QVERIFY(label->width() >= place.width());
        // A label at least as wide as its size hint shows its caption uncut, whatever font the
        // platform picks.
        QVERIFY(label->width() >= label->sizeHint().width());
        return;
    }
    QCOMPARE(control->geometry(), place);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
}

// The order of the actions is part of what is checked, because captionsOf keeps it and the lists
// are compared element by element.
void TestMainWindow::menuBarHoldsTheCommandsInOrder()
{
    StartedProgram program;
    QVERIFY(program.start());
    QMenuBar *bar = program.window().menuBar();
    QCOMPARE(captionsOf(bar->actions()), (QStringList{"FILE", "SEARCH/EDIT", "HELP"}));
    // SEARCH/EDIT is an action in the bar itself with no menu under it, so a single click carries
    // it out. FILE and HELP open menus.
    QVERIFY(!bar->actions().at(1)->menu());
    auto *fileMenu = program.driver.control<QMenu>(inMain::fileMenu());
    auto *helpMenu = program.driver.control<QMenu>(inMain::helpMenu());
    QCOMPARE(captionsOf(fileMenu->actions()), (QStringList{"NEW", "OPEN", "SAVE AS", "EXIT"}));
    QCOMPARE(captionsOf(helpMenu->actions()), (QStringList{"HELP TOPICS", "REAME", "ABOUT"}));
    // findChildren goes down the whole tree, so the entries inside the menus are covered along
    // with those of the bar. An ampersand in a text would make Qt turn the next letter into a
    // mnemonic, a keyboard route that must not exist here.
    for (QAction *action : program.window().findChildren<QAction *>()) {
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
        QVERIFY2(!action->text().contains(u'&'), qPrintable(action->text()));
    }
}

// Each row starts from a fresh program, performs its steps in order and names the controls left
// showing. The clock is left out of the lists, as visibilityTable adds it through withClock.
void TestMainWindow::visibilityTable_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("resultsShown");

    // The search set comes from the visibility table itself, so a change there changes these rows
    // as well. The three file sets are spelled out by hand and catch such a change.
    const QStringList search = visibility::searchPanel();
    const QStringList newSet
        = {inMain::fileNameLabel(), inMain::nameField(), inMain::newOkButton(), inMain::fileCancelButton()};
    const QStringList openSet = {inMain::fileList(), inMain::openOkButton(), inMain::fileCancelButton()};
    const QStringList saveAsSet
        = {inMain::fileNameLabel(), inMain::nameField(), inMain::saveAsOkButton(), inMain::fileCancelButton()};

    QTest::newRow("at start") << QStringList{} << QStringList{} << false;
    QTest::newRow("SEARCH/EDIT") << QStringList{inMain::searchEditItem()} << search << false;
    // The only row that expects the results window: the search panel goes and the results come up
    // in the same step.
    QTest::newRow("START SEARCH") << QStringList{inMain::searchEditItem(), inMain::searchButton()} << QStringList{}
                                  << true;
    QTest::newRow("CANCEL of the search panel")
        << QStringList{inMain::searchEditItem(), inMain::searchCancelButton()} << QStringList{} << false;
    // Opening the FILE menu is enough to take the search panel away, even when no command is
    // picked from it. The last row shows that the HELP menu differs: there the panel stays.
    QTest::newRow("opening the FILE menu")
        << QStringList{inMain::searchEditItem(), inMain::fileMenu()} << QStringList{} << false;
    QTest::newRow("NEW") << QStringList{inMain::newCommand()} << newSet << false;
    QTest::newRow("OPEN") << QStringList{inMain::openCommand()} << openSet << false;
    QTest::newRow("SAVE AS") << QStringList{inMain::saveAsCommand()} << saveAsSet << false;
    // This row relies on the FILE menu being opened on the way to NEW. NEW's own entry in the
    // table does not touch the first four search controls, so without that opening they would stay
    // on screen.
    QTest::newRow("NEW over the search panel")
        << QStringList{inMain::searchEditItem(), inMain::newCommand()} << newSet << false;
    // The file commands replace one another's sets: coming from OPEN, the list and its OK button
    // have to go while the label, the name field and NEW's own OK button appear. CANCEL belongs to
    // both sets and stays.
    QTest::newRow("NEW after OPEN") << QStringList{inMain::openCommand(), inMain::newCommand()} << newSet << false;
    QTest::newRow("OPEN after NEW") << QStringList{inMain::newCommand(), inMain::openCommand()} << openSet << false;
    QTest::newRow("SAVE AS after NEW") << QStringList{inMain::newCommand(), inMain::saveAsCommand()} << saveAsSet
                                       << false;
    QTest::newRow("CANCEL of the file panel")
        << QStringList{inMain::openCommand(), inMain::fileCancelButton()} << QStringList{} << false;
    // The rows for OK press the button without typing or picking anything first. The panel still
    // closes, and visibilityTable also demands that no error box came up.
    QTest::newRow("OK of NEW") << QStringList{inMain::newCommand(), inMain::newOkButton()} << QStringList{} << false;
    QTest::newRow("OK of OPEN") << QStringList{inMain::openCommand(), inMain::openOkButton()} << QStringList{} << false;
    QTest::newRow("OK of SAVE AS") << QStringList{inMain::saveAsCommand(), inMain::saveAsOkButton()} << QStringList{}
                                   << false;
    QTest::newRow("SEARCH/EDIT over OPEN")
        << QStringList{inMain::openCommand(), inMain::searchEditItem()} << search << false;
    QTest::newRow("SEARCH/EDIT over SAVE AS")
        << QStringList{inMain::saveAsCommand(), inMain::searchEditItem()} << search << false;
    QTest::newRow("HELP TOPICS at start") << QStringList{inMain::helpTopicsCommand()} << QStringList{} << false;
    // HELP TOPICS changes no control: whichever panel was up before stays up, be it the search
    // panel or a file panel.
    QTest::newRow("HELP TOPICS over the search panel")
        << QStringList{inMain::searchEditItem(), inMain::helpTopicsCommand()} << search << false;
    QTest::newRow("HELP TOPICS over OPEN")
        << QStringList{inMain::openCommand(), inMain::helpTopicsCommand()} << openSet << false;
    QTest::newRow("HELP opened and dismissed")
        << QStringList{inMain::searchEditItem(), inMain::helpMenu()} << search << false;
}

// The steps run on a real window, so a row checks the wiring from menu entries and buttons to the
// table as well as the table's contents. performAll must succeed first, or the comparison would
// describe a half-finished sequence.
void TestMainWindow::visibilityTable()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(bool, resultsShown);
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.driver.performAll(steps));
    QCOMPARE(program.driver.shownControls(), withClock(shown));
    QCOMPARE(program.results().isVisible(), resultsShown);
    QCOMPARE(program.boxes.errors(), QStringList{});
}

// Checks the table as plain data, without starting a program. The two panels must share no name,
// otherwise hiding one panel could take a control away from the other.
void TestMainWindow::tableKeepsEachPanelToItsOwnControls()
{
    QCOMPARE(visibility::searchPanel().size(), 10);
    QCOMPARE(visibility::filePanel().size(), 7);
    for (const QString &name : visibility::searchPanel())
        QVERIFY2(!visibility::filePanel().contains(name), qPrintable(name));
    // NEW, OPEN and SAVE AS leave the first four of the search panel to the opening of the FILE menu.
    for (Command command : {Command::New, Command::Open, Command::SaveAs}) {
        // Shown and hidden names are joined and sorted, then compared as one list. A control
        // missing from both halves fails the comparison, and so does one listed in both, since its
        // name would then occur twice.
        QStringList touched = visibility::row(command).shown + visibility::row(command).hidden;
        touched.sort();
        // mid(4) leaves 6 of the 10 search controls, so with the 7 of the file panel each command
        // must name 13 controls.
        QStringList expected = visibility::filePanel() + visibility::searchPanel().mid(4);
        expected.sort();
        QCOMPARE(touched, expected);
    }
}

// Hiding the search panel must not clear it: the text typed before the menu opened is still there
// while the field is hidden and after it is shown again.
void TestMainWindow::fileMenuOpenedAndDismissedKeepsTheSearchString()
{
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    auto *searchEdit = program.driver.control<QLineEdit>(inMain::searchField());
    QTest::keyClicks(searchEdit, QStringLiteral("SMI"));
    QVERIFY(program.driver.perform(inMain::fileMenu()));
    QCOMPARE(program.driver.shownControls(), withClock({}));
    QCOMPARE(searchEdit->text(), QStringLiteral("SMI"));
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    QCOMPARE(program.driver.shownControls(), withClock(visibility::searchPanel()));
    QCOMPARE(searchEdit->text(), QStringLiteral("SMI"));
}

// Two programs get the same input, and the second gets one more SEARCH/EDIT after the typing. That
// order matters: a repeat that cleared the string or filled the grid anew with extra rows would
// make the two differ.
void TestMainWindow::searchEditTwiceLeavesTheStateOfOnce()
{
    StartedProgram once;
    StartedProgram twice;
    QVERIFY(once.start());
    QVERIFY(once.driver.perform(inMain::searchEditItem()));
    auto *onceEdit = once.driver.control<QLineEdit>(inMain::searchField());
    QTest::keyClicks(onceEdit, QStringLiteral("AB"));

    QVERIFY(twice.start());
    QVERIFY(twice.driver.perform(inMain::searchEditItem()));
    auto *twiceEdit = twice.driver.control<QLineEdit>(inMain::searchField());
    QTest::keyClicks(twiceEdit, QStringLiteral("AB"));
    QVERIFY(twice.driver.perform(inMain::searchEditItem()));

    QCOMPARE(twice.driver.shownControls(), once.driver.shownControls());
    QCOMPARE(twiceEdit->text(), onceEdit->text());
    auto *onceGrid = once.driver.control<QTableWidget>(inMain::letterGrid());
    auto *twiceGrid = twice.driver.control<QTableWidget>(inMain::letterGrid());
    // The row counts are compared before the cells, because item() returns null for a row the
    // second grid does not have.
    QCOMPARE(twiceGrid->rowCount(), onceGrid->rowCount());
    for (int row = 0; row < onceGrid->rowCount(); ++row) {
        for (int column = 0; column < onceGrid->columnCount(); ++column)
            QCOMPARE(twiceGrid->item(row, column)->text(), onceGrid->item(row, column)->text());
    }
}

// The results window is shown directly, without a search, so the test depends on nothing but the
// command that has to hide it.
void TestMainWindow::searchEditHidesTheResultsWindow()
{
    StartedProgram program;
    QVERIFY(program.start());
    program.results().show();
    program.window().show(); // as when the results window has stepped back
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    QVERIFY(!program.results().isVisible());
    QCOMPARE(program.driver.shownControls(), withClock(visibility::searchPanel()));
}

// The three file commands share one expectation, so the table holds only the command. What they do
// to the panels is checked in visibilityTable.
void TestMainWindow::fileCommandsHideTheResultsWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("NEW") << inMain::newCommand();
    QTest::newRow("OPEN") << inMain::openCommand();
    QTest::newRow("SAVE AS") << inMain::saveAsCommand();
}

void TestMainWindow::fileCommandsHideTheResultsWindow()
{
    QFETCH(QString, command);
    StartedProgram program;
    QVERIFY(program.start());
    program.results().show();
    program.window().show();
    QVERIFY(program.driver.perform(command));
    QVERIFY(!program.results().isVisible());
}

// Expected state of the main and the information window after one row of the table is applied. The
// command travels as an int and is cast back in the test.
void TestMainWindow::rowsOfTheOtherWindows_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("mainShown");
    QTest::addColumn<bool>("infoShown");
    QTest::newRow("BACK of the information window") << int(Command::InfoBack) << true << false;
    QTest::newRow("results window activated") << int(Command::ResultsActivated) << false << true;
    QTest::newRow("results window deactivated") << int(Command::ResultsDeactivated) << true << true;
}

void TestMainWindow::rowsOfTheOtherWindows()
{
    QFETCH(int, command);
    QFETCH(bool, mainShown);
    QFETCH(bool, infoShown);
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    program.info().show();
    // The main window is put into the opposite of the expected state, so a row that did nothing
    // would fail. The information window always starts shown: BACK has to hide it, while the two
    // results rows must leave it alone.
    if (!mainShown)
        program.window().show();
    else
        program.window().hide();
    // A table built here on the program's own three windows is applied directly. The rows for
    // activation can thus be tested without depending on how the platform hands focus from window
    // to window.
    VisibilityTable(&program.window(), &program.results(), &program.info()).apply(Command(command));
    QCOMPARE(program.window().isVisible(), mainShown);
    QCOMPARE(program.info().isVisible(), infoShown);
    // Other windows' rows leave the main window's controls alone.
    QCOMPARE(program.driver.shownControls(), withClock(visibility::searchPanel()));
}

void TestMainWindow::readMeAndAboutTakeThePlaceOfTheMainWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("REAME") << inMain::readMeCommand();
    QTest::newRow("ABOUT") << inMain::aboutCommand();
}

// Both commands hide the main window and bring up the information window. The search panel is
// opened first so that there is something to keep.
void TestMainWindow::readMeAndAboutTakeThePlaceOfTheMainWindow()
{
    QFETCH(QString, command);
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    QVERIFY(program.driver.perform(command));
    QVERIFY(!program.window().isVisible());
    QVERIFY(program.info().isVisible());
    // The panel is as it was when the main window comes back.
    QCOMPARE(program.driver.shownControls(), withClock(visibility::searchPanel()));
}

// The first part runs on the real time and allows for delay; the second replaces the time with a
// FakeClock and expects exact texts. The inner block destroys the first program before the fake
// time begins.
void TestMainWindow::clockShowsTheTimeOfDayAndTicks()
{
    // Two digits are required in each place and the hour ends at 23, so "9:05:58" and "24:00:00"
    // are both rejected.
    const QRegularExpression timeOfDay(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    {
        StartedProgram program;
        QVERIFY(program.start());
        auto *clock = program.driver.control<QLabel>(inMain::clock());
        QVERIFY(clock);
        const QString first = clock->text();
        QVERIFY2(timeOfDay.match(first).hasMatch(), qPrintable(first));
        const QTime shown = QTime::fromString(first, QStringLiteral("HH:mm:ss"));
        // A difference of two seconds is allowed, also across midnight, where secsTo wraps. With
        // 23:59:59 shown and 00:00:01 now it gives 1 - 86399 = -86398, whose absolute value just
        // passes the second condition.
        QVERIFY(qAbs(shown.secsTo(QTime::currentTime())) <= 2 || qAbs(shown.secsTo(QTime::currentTime())) >= 86398);
    }
    // The fake time is set up before the program starts, because the very first text must already
    // come from it.
    FakeClock time(QTime(9, 5, 58));
    StartedProgram program;
    QVERIFY(program.start());
    auto *clock = program.driver.control<QLabel>(inMain::clock());
    QCOMPARE(clock->text(), QStringLiteral("09:05:58"));
    // Each tick comes just after the next full second, not a whole second after the last tick.
    time.set(QTime(9, 5, 59));
    // The limit of 500 ms is shorter than a second, so a clock waiting a whole second from its
    // last tick could come too late.
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("09:05:59"), 500);
    time.set(QTime(23, 59, 59));
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("23:59:59"), 500);
    // Going from 23:59:59 to midnight must show 00:00:00 and not an hour of 24.
    time.set(QTime(0, 0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("00:00:00"), 500);
    QVERIFY(timeOfDay.match(clock->text()).hasMatch());
}

void TestMainWindow::exitAndTheCloseBoxEndTheProgramAlike_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("EXIT") << true;
    QTest::newRow("close box") << false;
}

// EXIT and the close box must both end with code 0, hide the window and ask nothing. The changed
// flag still has its start text, so no compaction takes part.
void TestMainWindow::exitAndTheCloseBoxEndTheProgramAlike()
{
    QFETCH(bool, byExit);
    StartedProgram program;
    QVERIFY(program.start());
    bool performed = false;
    // The outcome is carried out of the lambda and checked afterwards, because QVERIFY returns
    // from the function it stands in and would leave only the lambda.
    const int code = exitCodeAfter([&] {
        if (byExit)
            performed = program.driver.perform(inMain::exitCommand());
        else
            performed = program.window().windowHandle()->close();
    });
    QVERIFY(performed);
    QCOMPARE(code, 0);
    QVERIFY(!program.window().isVisible());
    QCOMPARE(program.boxes.asked().size(), 0);
}

// ABOUT hides the main window without closing it, so the program must go on. The last check proves
// that the command was carried out and that kStillRunning is not just the result of nothing
// happening.
void TestMainWindow::hiddenMainWindowKeepsTheProgramRunning()
{
    StartedProgram program;
    QVERIFY(program.start());
    const int code = exitCodeAfter([&] { program.driver.perform(inMain::aboutCommand()); });
    QCOMPARE(code, kStillRunning);
    QVERIFY(!program.window().isVisible());
}

// Only the exact text "T" asks for compaction; a lower-case "t" does not. namesOf writes a record
// as name and surname joined by a slash, so the blank record shows as "/" and is the one that
// disappears.
void TestMainWindow::closeCompactsOnlyWhenTheFlagIsExactlyT_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("namesAfter");
    const QStringList untouched = {"ANNA/BERG", "/", "CARL/DAHL"};
    QTest::newRow("start text") << "Edit2" << untouched;
    QTest::newRow("lower-case t") << "t" << untouched;
    QTest::newRow("T") << "T" << QStringList{"ANNA/BERG", "CARL/DAHL"};
}

void TestMainWindow::closeCompactsOnlyWhenTheFlagIsExactlyT()
{
    QFETCH(QString, flag);
    QFETCH(QStringList, namesAfter);
    // The program object comes before the file: the file is written under a bare name and is
    // expected in program.dir, so that directory must already be in use.
    StartedProgram program;
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("ANNA", "BERG"), entry(""), entry("CARL", "DAHL")});
    QVERIFY(program.start({QStringLiteral("FRIENDS.tkr")}));
    QCOMPARE(program.window().currentFile(), program.dir.filePath(QStringLiteral("FRIENDS.tkr")));
    // Listed after the start, so that only what the close does to the directory counts. The same
    // list at the end shows that compaction leaves no extra file behind.
    const QStringList filesBefore = program.dir.fileNames();
    program.window().setChangedFlag(flag);

    QCOMPARE(exitCodeAfter([&] { program.driver.perform(inMain::exitCommand()); }), 0);

    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("FRIENDS.tkr"))), namesAfter);
    QCOMPARE(program.dir.fileNames(), filesBefore);
    QCOMPARE(program.boxes.asked().size(), 0);
}

void TestMainWindow::failedCompactionAsksWhetherToCloseAnyway_data()
{
    QTest::addColumn<bool>("closeAnyway");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("Yes ends the program") << true << 0;
    QTest::newRow("No keeps the window open") << false << kStillRunning;
}

// The last record is cut short, so compaction fails while reading. The file must keep its bytes
// whichever answer is given; the answer decides only whether the program ends.
void TestMainWindow::failedCompactionAsksWhetherToCloseAnyway()
{
    QFETCH(bool, closeAnyway);
    QFETCH(int, exitCode);
    StartedProgram program;
    // A partial record at the end cannot be read.
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("ANNA"), entry("")}, QByteArray(20, 'x'));
    const QByteArray before = program.dir.readFile(QStringLiteral("FRIENDS.tkr"));
    QVERIFY(program.start({QStringLiteral("FRIENDS.tkr")}));
    program.window().setChangedFlag(QStringLiteral("T"));
    // Set before the close, because the question comes up while the close is still running.
    program.boxes.answer(closeAnyway);

    QCOMPARE(exitCodeAfter([&] { program.window().close(); }), exitCode);

    // The order counts: first the error box with the cause, then the question whether to close.
    QCOMPARE(program.boxes.texts(), (QStringList{QStringLiteral("Read beyond end of file."), kCloseAnyway}));
    QCOMPARE(program.boxes.asked().at(0).kind, boxes::Kind::Error);
    QCOMPARE(program.boxes.asked().at(1).kind, boxes::Kind::Warning);
    QCOMPARE(program.boxes.asked().at(1).buttons, boxes::Buttons::YesNo);
    QCOMPARE(program.window().isVisible(), !closeAnyway);
    QCOMPARE(program.dir.readFile(QStringLiteral("FRIENDS.tkr")), before);
    if (closeAnyway)
        return;
    // The next close tries again.
    program.boxes.clear();
    program.boxes.answer(true);
    // The flag is not set again here. The refused close must have left it at "T", otherwise this
    // close would compact nothing and show no box.
    QCOMPARE(exitCodeAfter([&] { program.driver.perform(inMain::exitCommand()); }), 0);
    QCOMPARE(program.boxes.texts(), (QStringList{QStringLiteral("Read beyond end of file."), kCloseAnyway}));
}

// The rows fail compaction at three stages: writing the copy, flushing it and renaming it. The
// limit of 100 has to be smaller than the copy, or the first row would meet no fault.
void TestMainWindow::compactionFailingInsideItsWritesKeepsTheFile_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("the copy stops short") << writesStoppingAfter(100) << QStringLiteral("Disk full.");
    QTest::newRow("the flush fails") << failing(HostCall::Sync, EIO) << QStringLiteral("I/O error 1005.");
    QTest::newRow("the rename fails") << failing(HostCall::Rename, EACCES) << QStringLiteral("File access denied.");
}

void TestMainWindow::compactionFailingInsideItsWritesKeepsTheFile()
{
    QFETCH(HostFault, fault);
    QFETCH(QString, message);
    StartedProgram program;
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("ANNA"), entry(""), entry("BERT")});
    const QByteArray before = program.dir.readFile(QStringLiteral("FRIENDS.tkr"));
    QVERIFY(program.start({QStringLiteral("FRIENDS.tkr")}));
    const QStringList filesBefore = program.dir.fileNames();
    program.window().setChangedFlag(QStringLiteral("T"));
    program.boxes.answer(false);
    FaultScope faults;
    // Armed last, after start() and after the file was read for comparison, so the fault strikes
    // the close and not the preparation.
    fault.arm();

    QCOMPARE(exitCodeAfter([&] { program.window().close(); }), kStillRunning);

    QCOMPARE(program.boxes.texts(), (QStringList{message, kCloseAnyway}));
    QCOMPARE(program.boxes.asked().at(0).kind, boxes::Kind::Error);
    QVERIFY(program.window().isVisible());
    QCOMPARE(program.dir.readFile(QStringLiteral("FRIENDS.tkr")), before);
    // A failed compaction must also clear away its unfinished copy: the directory holds the same
    // names as before.
    QCOMPARE(program.dir.fileNames(), filesBefore);
}

// A failure to open the file goes another way than the failures above: one error box, no question,
// and the program ends with code 1 while the window is still showing and the file is unchanged.
void TestMainWindow::failedTestedGroupAtCloseEndsTheProgramWithoutClosing()
{
    StartedProgram program;
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("ANNA"), entry("")});
    const QByteArray before = program.dir.readFile(QStringLiteral("FRIENDS.tkr"));
    QVERIFY(program.start({QStringLiteral("FRIENDS.tkr")}));
    program.window().setChangedFlag(QStringLiteral("T"));
    FaultScope faults;
    faults::inject(FileOp::Open, io::code::AccessDenied);

    QCOMPARE(exitCodeAfter([&] { program.driver.perform(inMain::exitCommand()); }), 1);
    // The end request is not part of this program object, so it is reset here to keep it from
    // reaching a program started later in the same process.
    commands::resetEndRequest();

    QCOMPARE(program.boxes.texts(), QStringList{QStringLiteral("File access denied.")});
    QVERIFY(program.window().isVisible());
    QCOMPARE(program.dir.readFile(QStringLiteral("FRIENDS.tkr")), before);
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
