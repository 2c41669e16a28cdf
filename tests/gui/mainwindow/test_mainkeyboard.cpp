// The main window from the keyboard: where the focus is when a panel opens,
// Enter and Esc in the panels, the letter grid's keys and quick clicks, the
// name field that is replaced rather than overtyped, the field choice's area.
#include "support/RecordFixture.h"
#include "support/StartedProgram.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kPhones = QStringLiteral("PHONES.tkr");
// Two surnames begin with BE and no name does, so a search for "be" tells a search by surname from
// one by name.
const QList<EntryRecord> kEntries = {entry("ANNA", "BERG"), entry("BO", "BECK"), entry("CID", "DAHL")};

// Starts the program on a file with known entries and keeps the main window active. Keys go to
// whatever has the focus, so a test that skipped the activation would type into nothing.
struct KeyboardFixture
{
    StartedProgram program;

    // Started, with the main window the active window, which the keyboard talks to.
    bool start()
    {
        // The file is given as start parameter, so it has to exist before the start.
        writeDirectoryFile(kPhones, kEntries);
        return program.start({kPhones}) && activate();
    }
    // Qualified because the member hides the free function of the same name and would otherwise
    // call itself.
    bool activate() { return testing::activate(program.window()); }
    // A command from the menu bar. The offscreen platform leaves the window
    // inactive when a menu closes; a desktop gives the activation back.
    bool perform(const QString &command) { return program.driver.perform(command) && activate(); }
    MainWindowDriver &driver() { return program.driver; }
    QString searchString() { return driver().control<QLineEdit>(inMain::searchField())->text(); }
    QTableWidget *letterGrid() { return driver().control<QTableWidget>(inMain::letterGrid()); }
    QPoint letterCenter(int row, int column)
    {
        // In viewport coordinates, so a click there goes to the grid's viewport.
        return letterGrid()->visualRect(letterGrid()->model()->index(row, column)).center();
    }
    // Counts the add row too: two hits give 3.
    int resultRows() { return program.results().findChild<QTableView *>(inResults::grid())->model()->rowCount(); }
};

} // namespace

// Unlike the file panel tests, these mostly send keys without naming a target, so a wrong focus
// makes them fail.
class TestMainKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void panelOpensWithTheFocusWhereTheTypingGoes_data();
    void panelOpensWithTheFocusWhereTheTypingGoes();
    void enterInTheSearchStringStartsTheSearch();
    void escapeCancelsThePanel_data();
    void escapeCancelsThePanel();
    void newThenSaveAsWithAShorterName_data();
    void newThenSaveAsWithAShorterName();
    void enterInTheFileListOpensTheFile();
    void everyClickOnALetterAppends();
    void keyboardChoosesLetters();
    void fieldChoiceAnswersToItsWholeArea_data();
    void fieldChoiceAnswersToItsWholeArea();
};

void TestMainKeyboard::panelOpensWithTheFocusWhereTheTypingGoes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("focused");
    QTest::newRow("SEARCH/EDIT") << inMain::searchEditItem() << inMain::searchField();
    QTest::newRow("NEW") << inMain::newCommand() << inMain::nameField();
    QTest::newRow("SAVE AS") << inMain::saveAsCommand() << inMain::nameField();
    QTest::newRow("OPEN") << inMain::openCommand() << inMain::fileList();
}

void TestMainKeyboard::panelOpensWithTheFocusWhereTheTypingGoes()
{
    QFETCH(QString, command);
    QFETCH(QString, focused);
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.perform(command));
    // Nothing is clicked after the command; the panel itself has to set the focus.
    QCOMPARE(fixture.driver().focusedControl(), focused);
}

void TestMainKeyboard::enterInTheSearchStringStartsTheSearch()
{
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.perform(inMain::searchEditItem()));
    // Small letters stay as typed in the field, yet find surnames written in capitals.
    fixture.driver().type(QStringLiteral("be"));
    QCOMPARE(fixture.searchString(), QStringLiteral("be"));
    fixture.driver().press(Qt::Key_Return);

    // The results window may appear only after further events, so its visibility is waited for.
    QTRY_VERIFY(fixture.program.results().isVisible());
    QCOMPARE(fixture.resultRows(), 3); // BERG, BECK and the add row
    // Starting the search empties the search string, so the next one begins afresh.
    QCOMPARE(fixture.searchString(), QString());
    QVERIFY(fixture.program.boxes.asked().isEmpty());
}

void TestMainKeyboard::escapeCancelsThePanel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("focusOn"); // a control clicked first, or none
    QTest::newRow("search panel, in the search string") << inMain::searchEditItem() << "";
    // A click in the grid can append a letter, so this row also shows that Esc clears a string
    // that was begun.
    QTest::newRow("search panel, in the letter grid") << inMain::searchEditItem() << inMain::letterGrid();
    QTest::newRow("search panel, on BY NAME") << inMain::searchEditItem() << inMain::byNameButton();
    QTest::newRow("NEW") << inMain::newCommand() << "";
    QTest::newRow("SAVE AS") << inMain::saveAsCommand() << "";
    QTest::newRow("OPEN") << inMain::openCommand() << "";
}

void TestMainKeyboard::escapeCancelsThePanel()
{
    QFETCH(QString, command);
    QFETCH(QString, focusOn);
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.perform(command));
    // Moves the focus away from where the panel put it, since Esc has to work from each of these
    // controls.
    if (!focusOn.isEmpty())
        QVERIFY(fixture.driver().click(focusOn));
    fixture.driver().press(Qt::Key_Escape);

    // CANCEL empties the search string too.
    QCOMPARE(fixture.driver().shownControls(), QStringList{inMain::clock()});
    QCOMPARE(fixture.searchString(), QString());
    // Only the file name is compared, so a path in the caption does not matter.
    QCOMPARE(QFileInfo(fixture.program.window().currentFile()).fileName(), kPhones);
    QVERIFY(fixture.program.boxes.asked().isEmpty());
}

void TestMainKeyboard::newThenSaveAsWithAShorterName_data()
{
    QTest::addColumn<QString>("entering"); // how the name field gets the focus for SAVE AS
    QTest::newRow("the panel opening") << "opening";
    QTest::newRow("Shift+Tab from OK") << "backtab";
    QTest::newRow("a click on an empty place") << "click";
}

void TestMainKeyboard::newThenSaveAsWithAShorterName()
{
    QFETCH(QString, entering);
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    MainWindowDriver &driver = fixture.driver();
    auto *field = driver.control<QLineEdit>(inMain::nameField());

    fixture.program.boxes.answer(false); // not the default file
    QVERIFY(fixture.perform(inMain::newCommand()));
    // Typed without emptying the field first, unlike the typeName helper of the file panel tests:
    // replacing the old text is the behaviour under test.
    driver.type(QStringLiteral("Friends"));
    driver.press(Qt::Key_Return);
    QCOMPARE(fixture.program.window().currentFile(), QStringLiteral("Friends.tkr"));

    fixture.program.boxes.answer(false);
    QVERIFY(fixture.perform(inMain::saveAsCommand()));
    QCOMPARE(field->displayText(), QStringLiteral("Friends_____")); // the last name typed stays
    if (entering != QLatin1String("opening")) {
        // One Tab leads from the name field to OK. Leaving the field first makes the way back a
        // real change of focus.
        driver.press(Qt::Key_Tab);
        QCOMPARE(driver.focusedControl(), inMain::saveAsOkButton());
        // Qt reports Shift+Tab as a key of its own, Key_Backtab. The click instead lands near the
        // right edge, on an empty position behind the seven letters, where the cursor would
        // otherwise stay.
        if (entering == QLatin1String("backtab"))
            driver.press(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 6, field->height() / 2));
    }
    QCOMPARE(driver.focusedControl(), inMain::nameField());
    driver.type(QStringLiteral("Work"));
    // Four letters and eight empty positions: nothing of the longer name is left.
    QCOMPARE(field->displayText(), QStringLiteral("Work________"));
    driver.press(Qt::Key_Return);

    QCOMPARE(fixture.program.window().currentFile(), QStringLiteral("Work.tkr"));
    QVERIFY(fixture.program.dir.hasFile(QStringLiteral("Work.tkr")));
    // The name that overtyping would give: "Work" over the first four letters of "Friends" leaves
    // "nds" behind it.
    QVERIFY(!fixture.program.dir.hasFile(QStringLiteral("Worknds.tkr")));
    QCOMPARE(fixture.program.dir.readFile(QStringLiteral("Work.tkr")),
        fixture.program.dir.readFile(QStringLiteral("Friends.tkr")));
    // One default file question for each command and no overwrite question, since both names were
    // new.
    QCOMPARE(fixture.program.boxes.texts(),
        QStringList({QStringLiteral("Make this the default file ?"), QStringLiteral("Make this the default file ?")}));
}

void TestMainKeyboard::enterInTheFileListOpensTheFile()
{
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    fixture.program.boxes.answer(false);
    QVERIFY(fixture.perform(inMain::openCommand()));
    auto *list = fixture.driver().control<QListWidget>(inMain::fileList());
    QCOMPARE(list->count(), 2); // PHONES.tkr and the sample file
    fixture.driver().press(Qt::Key_Down);
    // Read from the list instead of being written out, so the test does not depend on which row
    // the Down key reaches. It is taken before Return, which closes the panel.
    const QString chosen = list->currentItem()->text();
    // Return in the list does the work of the OK button.
    fixture.driver().press(Qt::Key_Return);

    QCOMPARE(QFileInfo(fixture.program.window().currentFile()).fileName(), chosen);
    QCOMPARE(fixture.program.boxes.texts(), QStringList{QStringLiteral("Make this the default file ?")});
    QCOMPARE(fixture.driver().shownControls(), QStringList{inMain::clock()});
}

void TestMainKeyboard::everyClickOnALetterAppends()
{
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.perform(inMain::searchEditItem()));
    QWidget *viewport = fixture.letterGrid()->viewport();
    const QPoint onA = fixture.letterCenter(0, 0);
    // Two quick clicks: the window system makes the second press a double click.
    QWidget *window = &fixture.program.window();
    // Sent to the window and not to the viewport, so Qt itself has to recognise the double click;
    // the position must therefore be in window coordinates. The first press gives one A and the
    // double click the other.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, viewport->mapTo(window, onA));
    QCOMPARE(fixture.searchString(), QStringLiteral("AA"));
    // The alphabet fills two rows of 13, so row 1, column 12 is letter 1 * 13 + 12 = 25 counted
    // from A as 0, which is Z.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, fixture.letterCenter(1, 12));
    QCOMPARE(fixture.searchString(), QStringLiteral("AAZ"));
}

void TestMainKeyboard::keyboardChoosesLetters()
{
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    MainWindowDriver &driver = fixture.driver();
    QVERIFY(fixture.perform(inMain::searchEditItem()));
    // Back from the search string past "Clear all" and "Clear last character" to the grid.
    for (int i = 0; i < 3; ++i)
        driver.press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(driver.focusedControl(), inMain::letterGrid());
    QCOMPARE(fixture.searchString(), QString()); // entering the grid chooses nothing
    driver.press(Qt::Key_Space);
    driver.press(Qt::Key_Space);
    // Moving with the arrows appends the letter reached, as Space does for the current one. The
    // two spaces give "AA", Right adds B, Down goes from B to O below it and adds O, and the last
    // Space adds O again: "AABOO".
    driver.press(Qt::Key_Right);
    driver.press(Qt::Key_Down);
    driver.press(Qt::Key_Space);
    QCOMPARE(fixture.searchString(), QStringLiteral("AABOO"));
    driver.press(Qt::Key_Tab);
    QCOMPARE(driver.focusedControl(), inMain::clearLastButton()); // Tab leaves the grid
    QCOMPARE(fixture.searchString(), QStringLiteral("AABOO"));
}

void TestMainKeyboard::fieldChoiceAnswersToItsWholeArea_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // The two areas touch: this one covers rows 96 to 120, and BY NAME begins at 120.
    QTest::newRow("BY SURNAME") << inMain::bySurnameButton() << QRect(216, 96, 105, 25);
    QTest::newRow("BY NAME") << inMain::byNameButton() << QRect(216, 120, 89, 25);
}

void TestMainKeyboard::fieldChoiceAnswersToItsWholeArea()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    KeyboardFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.perform(inMain::searchEditItem()));
    auto *button = fixture.driver().control<QRadioButton>(name);
    auto *other = fixture.driver().control<QRadioButton>(
        name == inMain::byNameButton() ? inMain::bySurnameButton() : inMain::byNameButton());
    QCOMPARE(button->geometry(), place);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    // Accessible rectangles are in screen coordinates, so the button's corner is mapped before
    // comparing. Assistive tools have to see the whole area too.
    QCOMPARE(accessible->rect(), QRect(button->mapToGlobal(QPoint(0, 0)), place.size()));

    // A click on a button already chosen would prove nothing, so the choice is first moved to the
    // other one.
    if (button->isChecked())
        QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(!button->isChecked());
    // The far corner, away from the indicator and the caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(place.width() - 2, place.height() - 2));
    // For BY SURNAME the click is at y = 96 + 23 = 119, one row above the start of BY NAME, so it
    // cannot land on the neighbour.
    QVERIFY(button->isChecked());
    QVERIFY(!other->isChecked());
}

QTEST_MAIN(TestMainKeyboard)
#include "test_mainkeyboard.moc"
