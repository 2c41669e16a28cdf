/*
 * Checks the results window from outside: its placement, controls, tab order, grid contents and
 * the way it trades places with the main window. Each test builds its own ResultsSession, which
 * owns the windows and the directory file, then searches, clicks or presses keys through it and
 * reads the state back. Two row numberings meet here. The session counts the heading as grid row
 * 0, so entries start at 1 and an empty row ends the list, while the table model starts at 0 with
 * the first entry. Where activation has to happen first, the tests wait for it before they look at
 * the main window.
 */
#include "support/Keyboard.h"
#include "support/ResultsSession.h"

#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "support/RecordFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Grid row 0 as the session numbers rows; in the widget itself these texts belong to the
// horizontal header, not to a model row.
const QStringList kHeadings = {"NAME", "SURNAME", "PHONE1", "PHONE2", "COMMENTS"};
// The row below the last entry, which has no record behind it.
const QStringList kEmptyRow = {"", "", "", "", ""};

// The second entry has blanks around its texts, so a grid that trimmed them would fail the
// comparison. The other two have different fields filled, which shows up texts that land in the
// wrong column.
QList<EntryRecord> threeEntries()
{
    return {entry("ANNA", "BERG", "555-1", "555-2", "friend"), entry(" lo ", "ng ", "", "", ""),
        entry("ZED", "ZULU", "9", "", "last")};
}

// Lists the texts in the order of kAllFields. The comparisons with gridRow() hold only while that
// order is also the order of the grid's columns.
QStringList fieldsOf(const EntryRecord &record)
{
    QStringList texts;
    for (Field field : kAllFields)
        texts.append(record.text(field));
    return texts;
}

// Finds the visible text by trying the widget kinds in turn, since QWidget has no common text
// property. A kind not tried here, such as the grid, gives a null string, and QCOMPARE takes that
// as equal to an empty one.
QString textOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (auto *rich = qobject_cast<QTextEdit *>(widget))
        return rich->toPlainText();
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test: it fills the table for the slot of the same name, which then runs once for
// each row.
class TestResultsWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowPlacement();
    void controls_data();
    void controls();
    void tabOrder();
    void tabLeavesTheGridInTheWindowsOrder_data();
    void tabLeavesTheGridInTheWindowsOrder();
    void arrowKeysMoveBetweenRows();
    void gridShape();
    void gridLayoutAfterSearch_data();
    void gridLayoutAfterSearch();
    void secondSearchWithFewerMatchesLeavesNoOldRow();
    void recordNumbersStayWhole_data();
    void recordNumbersStayWhole();
    void currentRowIsAnEntryRowNeverTheHeading();
    void printStaysHiddenUntilAFinishedSearch();
    void activationHidesTheMainWindow();
    void boxRaisedFromTheWindowBringsTheMainWindowBack();
    void closingShowsTheMainWindowAndKeepsTheRows_data();
    void closingShowsTheMainWindowAndKeepsTheRows();
    void closingFromTheEntryEditorReturnsToTheList();
    void searchReturnsAnOpenEditorToTheList();
};

// Looks at the window before a search has been made, so it must exist with its design geometry but
// not yet be on screen.
void TestResultsWindow::windowPlacement()
{
    ResultsSession session;
    ResultsWindow &window = session.results();
    QCOMPARE(window.objectName(), inResults::window());
    QCOMPARE(window.pos(), QPoint(34, 118));
    QCOMPARE(window.size(), QSize(578, 265));
    // The window is a top-level one of its own, so the position above is in screen coordinates,
    // not relative to the main window.
    QVERIFY(window.isWindow());
    QCOMPARE(window.minimumSize(), QSize(0, 0)); // sizeable
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(window.windowTitle(), ResultsSession::kFile);
    QVERIFY(!window.isVisible());
}

// One row for each named control. Geometry is relative to the parent named in the row, so the
// fields of a group box count from that box's corner. The last column says whether the control
// itself is hidden, whatever the state of its parent.
void TestResultsWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");

    const auto row = [](const QString &name, const char *kind, const QString &parent, const QString &text,
                         QRect geometry, bool shown) {
        // addRow() takes a printf format, so the name goes in as an argument and not as the format
        // itself.
        QTest::addRow("%s", qPrintable(name))
            << name << QString::fromLatin1(kind) << parent << text << geometry << shown;
    };
    row(inResults::grid(), "QTableView", inResults::window(), "", {24, 16, 537, 169}, true);
    row(inResults::hintLabel(), "QLabel", inResults::window(), "For extra info, double_click on selection",
        {368, 192, 187, 13}, true);
    row(inResults::editButton(), "QPushButton", inResults::window(), "EDIT", {128, 192, 49, 25}, true);
    // PRINT starts hidden because no search has finished yet;
    // printStaysHiddenUntilAFinishedSearch() follows it from there.
    row(inResults::printButton(), "QPushButton", inResults::window(), "PRINT", {216, 192, 57, 25}, false);
    row(inResults::backButton(), "QPushButton", inResults::window(), "BACK", {304, 192, 49, 25}, true);
    row(inResults::closeTextButton(), "QPushButton", inResults::window(), "CLOSE TEXT", {176, 160, 75, 25}, false);
    row(inResults::viewer(), "QTextEdit", inResults::window(), "", {80, 24, 329, 129}, false);
    row(inResults::entryEditor(), "QGroupBox", inResults::window(), "EDIT RECORD", {88, 8, 321, 217}, false);
    row(inResults::textEditor(), "QGroupBox", inResults::window(), "GroupBox2", {72, 0, 353, 153}, false);
    // The box around this label is hidden at first, yet the label counts as shown: it was not
    // hidden itself and appears together with the box.
    row(inResults::nameLabel(), "QLabel", inResults::entryEditor(), "NAME", {40, 24, 31, 17}, true);
    row(inResults::surnameLabel(), "QLabel", inResults::entryEditor(), "SURNAME", {40, 48, 54, 13}, true);
    row(inResults::phone1Label(), "QLabel", inResults::entryEditor(), "PHONE1", {40, 80, 44, 13}, true);
    row(inResults::phone2Label(), "QLabel", inResults::entryEditor(), "PHONE2", {40, 112, 44, 13}, true);
    row(inResults::commentsLabel(), "QLabel", inResults::entryEditor(), "COMMENTS", {40, 144, 62, 13}, true);
    row(inResults::nameField(), "QLineEdit", inResults::entryEditor(), "Edit1", {104, 16, 137, 21}, true);
    row(inResults::surnameField(), "QLineEdit", inResults::entryEditor(), "Edit2", {104, 48, 137, 21}, true);
    row(inResults::phone1Field(), "QLineEdit", inResults::entryEditor(), "Edit3", {104, 80, 137, 21}, true);
    row(inResults::phone2Field(), "QLineEdit", inResults::entryEditor(), "Edit4", {104, 112, 137, 21}, true);
    row(inResults::commentsField(), "QLineEdit", inResults::entryEditor(), "Edit5", {104, 144, 193, 21}, true);
    row(inResults::doneButton(), "QPushButton", inResults::entryEditor(), "DONE", {200, 184, 89, 25}, true);
    row(inResults::extraTextButton(), "QPushButton", inResults::entryEditor(), "ADD/EDIT EXTRA TEXT",
        {40, 184, 137, 25}, true);
    row(inResults::textField(), "QTextEdit", inResults::textEditor(), "RichEdit2", {8, 24, 337, 89}, true);
    // "&&" is how a button shows one ampersand: the caption reads SAVE & EXIT.
    row(inResults::saveAndExitButton(), "QPushButton", inResults::textEditor(), "SAVE && EXIT", {56, 128, 65, 25},
        true);
    row(inResults::cancelAndExitButton(), "QPushButton", inResults::textEditor(), "CANCEL && EXIT", {184, 128, 81, 25},
        true);
}

// Looks up one control by its object name in a fresh session and compares it with its row of the
// table.
void TestResultsWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parentName);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);

    ResultsSession session;
    // findChildren() searches the whole tree below the window, so a size of 1 also proves that the
    // name is not used twice.
    const QList<QWidget *> found = session.results().findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *control = found.first();
    // inherits() accepts subclasses, so a control may be of a class derived from the one in the
    // table.
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    if (qobject_cast<QLabel *>(control)) {
        // A label starts at its design point and grows where the font needs more room.
        QCOMPARE(control->pos(), geometry.topLeft());
        // The design size is the lower limit and the size hint the second one. A label designed 31
        // wide whose text needs 36 must be at least 36 wide.
        QVERIFY(control->width() >= geometry.width() && control->height() >= geometry.height());
        QVERIFY(control->width() >= control->sizeHint().width());
        QVERIFY(control->height() >= control->sizeHint().height());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    // The window is not on screen here, so isVisible() would be false for all controls. isHidden()
    // gives the control's own state instead.
    QCOMPARE(!control->isHidden(), shown);
    if (!text.isNull())
        QCOMPARE(textOf(control), text);
}

// Follows Qt's focus chain once around, from the grid back to the grid. The chain is a ring that
// also holds hidden widgets, so the expected list names the controls of the list view, the viewer
// and both editors together.
void TestResultsWindow::tabOrder()
{
    ResultsSession session;
    QWidget *start = session.grid();
    QStringList order;
    QWidget *widget = start;
    do {
        // Labels, group boxes and inner widgets that do not take Tab are in the chain too and are
        // passed over.
        if (widget->focusPolicy() & Qt::TabFocus)
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != start);
    const QStringList expected = {inResults::grid(), inResults::closeTextButton(), inResults::printButton(),
        inResults::editButton(), inResults::nameField(), inResults::surnameField(), inResults::phone1Field(),
        inResults::phone2Field(), inResults::commentsField(), inResults::doneButton(), inResults::extraTextButton(),
        inResults::textField(), inResults::saveAndExitButton(), inResults::cancelAndExitButton(), inResults::viewer(),
        inResults::backButton()};
    QCOMPARE(order, expected);
}

// Gives the stops of successive Tab presses after the starting control. Each list ends with the
// control the walk started from, so it covers the full circle.
void TestResultsWindow::tabLeavesTheGridInTheWindowsOrder_data()
{
    QTest::addColumn<bool>("viewer"); // the extra-text viewer up instead of the list
    QTest::addColumn<QStringList>("forward");
    // From EDIT the focus goes straight to BACK: the editor controls between them in the chain are
    // hidden and Tab skips them.
    QTest::newRow("list view") << false
                               << QStringList{inResults::printButton(), inResults::editButton(),
                                      inResults::backButton(), inResults::grid()};
    QTest::newRow("viewer") << true << QStringList{inResults::viewer(), inResults::closeTextButton()};
}

// Presses real keys in the active window, whereas tabOrder() reads the chain alone. It walks the
// circle forwards and then backwards, and checks at the end that the grid did not use Tab for
// moving between cells.
void TestResultsWindow::tabLeavesTheGridInTheWindowsOrder()
{
    QFETCH(bool, viewer);
    QFETCH(QStringList, forward);
    ResultsSession session(threeEntries());
    session.searchAll();
    // Key presses reach the focused control only in an active window, so the rest of the test
    // depends on this.
    QVERIFY(activate(session.results()));
    session.clickRow(1);
    if (viewer) {
        // Model row 0 is grid row 1, ANNA's, the row clicked just before. The double click puts
        // the viewer up, and one Tab then leads to CLOSE TEXT, the start of the walk.
        QTest::mouseDClick(session.grid()->viewport(), Qt::LeftButton, {},
            session.grid()->visualRect(session.grid()->model()->index(0, 0)).center());
        QVERIFY(session.isShown(inResults::viewer()));
        session.press(Qt::Key_Tab);
    }
    const QString start = session.focusedControl();
    QCOMPARE(start, viewer ? inResults::closeTextButton() : inResults::grid());
    for (const QString &next : forward) {
        session.press(Qt::Key_Tab);
        QCOMPARE(session.focusedControl(), next);
    }
    // Turns the forward stops into the backward ones. PRINT, EDIT, BACK, grid becomes grid, BACK,
    // EDIT, PRINT; without its first stop, where the focus already is, and with the start added,
    // that is BACK, EDIT, PRINT, grid.
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward.append(start);
    for (const QString &previous : backward) {
        session.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(session.focusedControl(), previous);
    }
    QCOMPARE(session.currentGridRow(), 1); // Tab never moved the current row
}

// Starts at grid row 1, goes down twice to 3 and up once to 2.
void TestResultsWindow::arrowKeysMoveBetweenRows()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    QVERIFY(activate(session.results()));
    session.clickRow(1);
    session.press(Qt::Key_Down);
    session.press(Qt::Key_Down);
    QCOMPARE(session.currentGridRow(), 3);
    session.press(Qt::Key_Up);
    QCOMPARE(session.currentGridRow(), 2);
    session.press(Qt::Key_Right); // whole rows: sideways stays on the row
    QCOMPARE(session.currentGridRow(), 2);
    QCOMPARE(session.focusedControl(), inResults::grid());
}

// Fixes the measures and the behaviour of the grid once it has rows. Selection goes by whole rows
// and no trigger starts editing in a cell, so entries are changed through the editor and not in
// the grid.
void TestResultsWindow::gridShape()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    QTableView *grid = session.grid();
    QCOMPARE(grid->model()->columnCount(), 5);
    // The five widths add up to 520, which fits the grid's 537.
    const QList<int> widths = {85, 87, 88, 90, 170};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(grid->columnWidth(column), widths[column]);
    QCOMPARE(grid->horizontalHeader()->height(), 24);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        QCOMPARE(grid->rowHeight(row), 24);
    // With fixed sections the user cannot drag a row to another height.
    QCOMPARE(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(!grid->verticalHeader()->isVisible()); // no fixed column
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestResultsWindow::gridLayoutAfterSearch_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("no match") << 0;
    QTest::newRow("one match") << 1;
    QTest::newRow("three matches") << 3;
}

// Checks the grid from the heading to the empty row for no match, one match and several.
void TestResultsWindow::gridLayoutAfterSearch()
{
    QFETCH(int, entries);
    // Takes the first records of the list; 0 gives an empty directory, which must still show the
    // heading and the empty row.
    const QList<EntryRecord> records = threeEntries().mid(0, entries);
    ResultsSession session(records);
    session.searchAll();

    // The two extra rows are the heading and the empty row, so three matches make 5 rows.
    QCOMPARE(session.gridRowCount(), entries + 2);
    QCOMPARE(session.gridRow(0), kHeadings);
    for (int i = 0; i < entries; ++i) {
        QCOMPARE(session.gridRow(i + 1), fieldsOf(records[i])); // untrimmed, as stored
        // Records are numbered from 0 by their place in the file. All entries match here, so grid
        // row 1 holds record 0 and the two numberings stay one apart.
        QCOMPARE(session.recordNumber(i + 1), std::optional<qint64>(i));
    }
    QCOMPARE(session.gridRow(entries + 1), kEmptyRow);
    // The empty row has no number at all, which keeps it apart from record 0.
    QCOMPARE(session.recordNumber(entries + 1), std::nullopt);
    QVERIFY(session.isShown(inResults::grid()));
    QVERIFY(session.isShown(inResults::printButton()));
    QVERIFY(session.results().isVisible());
}

// Goes from three matches to one. Both the texts and the record numbers of the old rows must go,
// or a later row could still point at a record of the earlier search.
void TestResultsWindow::secondSearchWithFewerMatchesLeavesNoOldRow()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    // Makes a row current that the next search no longer has.
    session.clickRow(3);
    writeDirectoryFile(ResultsSession::kFile, {entry("ONLY", "ONE")});
    session.searchAll();
    // The heading, the single match and the empty row.
    QCOMPARE(session.gridRowCount(), 3);
    QCOMPARE(session.gridRow(1), QStringList({"ONLY", "ONE", "", "", ""}));
    QCOMPARE(session.gridRow(2), kEmptyRow);
    QCOMPARE(session.recordNumber(2), std::nullopt);
    // The old current row 3 is out of range now, and the new search starts at its first entry.
    QCOMPARE(session.currentGridRow(), 1);
}

// The sizes grow until the last number, 9876543210, no longer fits in 32 bits. A number that
// passed through an int or was rounded on its way would come back changed.
void TestResultsWindow::recordNumbersStayWhole_data()
{
    QTest::addColumn<qint64>("number");
    QTest::newRow("first record") << qint64(0);
    QTest::newRow("six digits") << qint64(999999);
    QTest::newRow("seven digits") << qint64(1234567);
    QTest::newRow("ten digits") << qint64(9876543210);
}

// Hands a made-up result straight to the window, since a directory file with that many records
// would be far too large for a test.
void TestResultsWindow::recordNumbersStayWhole()
{
    QFETCH(qint64, number);
    ResultsSession session;
    FoundRecords found;
    found.append(number, entry("FAR", "AWAY").raw());
    session.show(std::move(found));
    QCOMPARE(session.recordNumber(1), std::optional<qint64>(number));
    QCOMPARE(session.gridRow(1), QStringList({"FAR", "AWAY", "", "", ""}));
}

// Tries to get the current row onto the heading by a search, a click and the keyboard, and expects
// an entry row each time.
void TestResultsWindow::currentRowIsAnEntryRowNeverTheHeading()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    QCOMPARE(session.currentGridRow(), 1);
    session.clickRow(3);
    QCOMPARE(session.currentGridRow(), 3);
    QTableView *grid = session.grid();
    // The point lies in the first column, which is 85 wide, at half the heading's height of 24.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(session.currentGridRow(), 3);
    // Ctrl+Home goes to the first entry, and Up from there must stay and not step onto the
    // heading.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(session.currentGridRow(), 1);
    // Row 0 of the model is grid row 1. The selection must follow the current row.
    QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
}

// Splits a search into its two halves. Between beginSearch() and showMatches() the window is up
// without grid and PRINT; an empty result still counts as finished and brings both.
void TestResultsWindow::printStaysHiddenUntilAFinishedSearch()
{
    ResultsSession session;
    session.results().beginSearch();
    QVERIFY(session.results().isVisible());
    QVERIFY(!session.isShown(inResults::grid()));
    QVERIFY(!session.isShown(inResults::printButton()));
    session.results().showMatches({});
    QVERIFY(session.isShown(inResults::grid()));
    QVERIFY(session.isShown(inResults::printButton()));
}

// The main window is up at first and leaves once the results window becomes active, so the test
// waits for the activation and then for the hiding.
void TestResultsWindow::activationHidesTheMainWindow()
{
    ResultsSession session;
    QVERIFY(session.main().isVisible());
    session.searchAll();
    QVERIFY(QTest::qWaitForWindowActive(&session.results()));
    QTRY_VERIFY(!session.main().isVisible());
}

// Follows the main window through three activations: hidden for the results window, shown again
// for a message box that the results window owns, and hidden once more when the box is gone.
void TestResultsWindow::boxRaisedFromTheWindowBringsTheMainWindowBack()
{
    ResultsSession session;
    session.searchAll();
    QVERIFY(QTest::qWaitForWindowActive(&session.results()));
    QTRY_VERIFY(!session.main().isVisible());

    // A box as the program raises it, modal over the results window, shown
    // without its own event loop so the test can look while it is up.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QStringLiteral("up"), QMessageBox::Ok,
        &session.results());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_VERIFY(session.main().isVisible());
    // Gives a late activation by the main window time to arrive, so that the next check would
    // notice it.
    QTest::qWait(20);
    QCOMPARE(QApplication::activeWindow(), &box); // showing the main window took nothing from the box

    box.close();
    // The platform gives the activation back to the box's owner.
    session.results().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&session.results()));
    QTRY_VERIFY(!session.main().isVisible());
}

// The two ways to leave the window, which must have the same effect.
void TestResultsWindow::closingShowsTheMainWindowAndKeepsTheRows_data()
{
    QTest::addColumn<bool>("byBack");
    QTest::newRow("BACK") << true;
    QTest::newRow("close box") << false;
}

// Closing hides the window but must not empty it: the rows can still be read afterwards.
void TestResultsWindow::closingShowsTheMainWindowAndKeepsTheRows()
{
    QFETCH(bool, byBack);
    ResultsSession session(threeEntries());
    session.searchAll();
    // The main window has to be gone first, or finding it visible later would not show that
    // closing brought it back.
    QTRY_VERIFY(!session.main().isVisible());
    if (byBack)
        session.click(inResults::backButton());
    else
        session.results().close();
    QVERIFY(!session.results().isVisible());
    QTRY_VERIFY(session.main().isVisible());
    // Three entries with the heading and the empty row.
    QCOMPARE(session.gridRowCount(), 5);
    QCOMPARE(session.gridRow(3), fieldsOf(threeEntries()[2]));
}

// Closes the window while an entry is being edited. The editor must be gone and the list controls
// back, so that the window does not come up again in the middle of an edit.
void TestResultsWindow::closingFromTheEntryEditorReturnsToTheList()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    session.click(inResults::editButton());
    QVERIFY(session.isShown(inResults::entryEditor()));
    session.results().close();
    QVERIFY(!session.isShown(inResults::entryEditor()));
    for (const QString &name : inResults::listView())
        QVERIFY2(session.isShown(name), qPrintable(name));
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), threeEntries()); // closing writes nothing
}

// A search made while the editor is open replaces the rows under it, so the editor has to give way
// to the list.
void TestResultsWindow::searchReturnsAnOpenEditorToTheList()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    session.clickRow(2);
    session.click(inResults::editButton());
    QVERIFY(session.isShown(inResults::entryEditor()));
    session.searchAll();
    QVERIFY(!session.isShown(inResults::entryEditor()));
    for (const QString &name : inResults::listView())
        QVERIFY2(session.isShown(name), qPrintable(name));
    // The editor was opened on row 2; the new search starts again at the first entry.
    QCOMPARE(session.currentGridRow(), 1);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included below it.
QTEST_MAIN(TestResultsWindow)
#include "test_resultswindow.moc"
