/*
 * Exercises the search panel from building the search string to listing the matches. Apart from
 * one test on the sample file, the tests work through SearchFixture, whose open() writes a file,
 * starts the program on it and brings the panel up; grid and searchEdit may be used only after it
 * has succeeded. Letters reach the string by mouse, by arrow keys or by typing, and START SEARCH
 * then reads the file and fills the result grid. foundSurnames reads that grid back through its
 * model.
 */
#include "gui/mainwindow/Visibility.h"
#include "gui/results/ResultModel.h"
#include "support/RecordFixture.h"
#include "support/StartedProgram.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

using Cell = QPair<int, int>; // row, column

// The program on a file of our own, with the search panel up.
struct SearchFixture
{
    StartedProgram program;
    // Both pointers are null until open() has found the controls. The controls belong to the main
    // window, so the fixture never deletes them.
    QTableWidget *grid = nullptr;
    QLineEdit *searchEdit = nullptr;

    // Returns false as soon as a step fails, so tests wrap it in QVERIFY and stop before using a
    // null pointer. Without an argument it starts on a file with no records, which is enough for
    // tests of the string alone.
    bool open(const QList<EntryRecord> &records = {})
    {
        writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), records);
        // The file already exists at this point, as start() is given its name. If the start fails,
        // the second half is skipped and no command goes to a program that is not running.
        if (!program.start({QStringLiteral("FRIENDS.tkr")}) || !program.driver.perform(inMain::searchEditItem()))
            return false;
        grid = program.driver.control<QTableWidget>(inMain::letterGrid());
        searchEdit = program.driver.control<QLineEdit>(inMain::searchField());
        return grid && searchEdit;
    }

    // visualRect gives the cell in coordinates of the viewport, so the click goes to the viewport
    // and not to the grid around it.
    void clickCell(Cell cell)
    {
        const QRect place = grid->visualRect(grid->model()->index(cell.first, cell.second));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    }

    // Replaces the text instead of adding to it. An empty text therefore leaves an empty field,
    // which the rows with "" rely on. The keys are sent one by one, so the field treats them like
    // a user's typing.
    void type(const QString &text)
    {
        searchEdit->setFocus();
        searchEdit->selectAll();
        QTest::keyClick(searchEdit, Qt::Key_Delete);
        QTest::keyClicks(searchEdit, text);
    }

    // The surnames in the result grid, the add row left out.
    QStringList foundSurnames(int &addRows)
    {
        auto *results = program.app.resultsWindow().findChild<QTableView *>(inResults::grid());
        QStringList surnames;
        const QAbstractItemModel *model = results->model();
        // The caller's count starts at zero on each call, whatever the variable held before.
        addRows = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString name = model->index(row, 0).data().toString();
            const QString surname = model->index(row, 1).data().toString();
            // A row counts as the add row only if its first three columns are all empty. A record
            // with a name but no surname is still listed, with an empty string. The rows are
            // counted so that a test can demand exactly one.
            if (name.isEmpty() && surname.isEmpty() && model->index(row, 2).data().toString().isEmpty())
                ++addRows;
            else
                surnames.append(surname);
        }
        return surnames;
    }
};

// Chosen for the edges of the match. By surname, "SM" takes SMITH, smith, SM and SMYTH, but not
// "S", which is too short, nor " SMITH", which begins with a blank. The lower-case "anton" does
// the same job for names.
const QList<EntryRecord> kFriends = {
    entry("ANNA", "SMITH"),
    entry("BOB", "smith"),
    entry("CARL", "SM"),
    entry("DORA", "SMYTH"),
    entry("EVA", "S"),
    entry("FRED", " SMITH"),
    entry("anton", "BERG"),
};

} // namespace

// There are no init or cleanup slots: a test gets its whole state from a local object, so any of
// them can be run alone.
class TestSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    void letterGridHoldsTheAlphabet();
    void letterGridCannotBeEdited();
    void clickedLettersJoinTheSearchString_data();
    void clickedLettersJoinTheSearchString();
    void keyboardMovesJoinTheirLetters_data();
    void keyboardMovesJoinTheirLetters();
    void searchStringHoldsAtMostSixteenCharacters();
    void clearLastCharacter_data();
    void clearLastCharacter();
    void clearAllEmptiesTheSearchString();
    void bySurnameIsChosenAtStartAndTheChoiceExcludes();

    void startSearchListsTheMatches_data();
    void startSearchListsTheMatches();
    void searchOnTheSampleFileFindsTheSampleEntry();
    void searchThatRunsToItsEndEmptiesTheSearchStringOnly();
    void searchOnAMissingFileStopsWithTheErrorBox();
    void searchReadsTheCaptionAtThatMoment();
    void foundRowsStayAsFoundWhenTheFileIsRewritten();
};

void TestSearchPanel::letterGridHoldsTheAlphabet()
{
    SearchFixture fixture;
    QVERIFY(fixture.open());
    QTableWidget *grid = fixture.grid;
    QCOMPARE(grid->columnCount(), 13);
    QCOMPARE(grid->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(grid->rowHeight(row), 18);
        for (int column = 0; column < 13; ++column) {
            QCOMPARE(grid->columnWidth(column), 20);
            // The letters run on from the first row into the second. Row 1, column 0 gives 'A' +
            // 13 = 'N', and row 1, column 12 gives 'A' + 25 = 'Z'.
            QCOMPARE(grid->item(row, column)->text(), QString(QChar(u'A' + 13 * row + column)));
        }
    }
    QVERIFY(grid->horizontalHeader()->isHidden());
    QVERIFY(grid->verticalHeader()->isHidden());
    // 13 columns of 20 and 2 rows of 18 take 260 by 36, which fits the 289 by 41 that
    // test_mainwindow.cpp expects of the grid, so all letters can be reached without scroll bars.
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(192, 192, 192));
}

// Tries the usual ways into a cell editor: a double click, typing, F2 and Return.
void TestSearchPanel::letterGridCannotBeEdited()
{
    SearchFixture fixture;
    QVERIFY(fixture.open());
    const QRect place = fixture.grid->visualRect(fixture.grid->model()->index(0, 0));
    QTest::mouseDClick(fixture.grid->viewport(), Qt::LeftButton, {}, place.center());
    QTest::keyClicks(fixture.grid, QStringLiteral("x"));
    QTest::keyClick(fixture.grid, Qt::Key_F2);
    QTest::keyClick(fixture.grid, Qt::Key_Return);
    QCOMPARE(fixture.grid->item(0, 0)->text(), QStringLiteral("A"));
    // An open editor for a text cell would be a QLineEdit somewhere below the grid. This catches
    // an editor that opened but had not yet changed the cell.
    QVERIFY(!fixture.grid->findChild<QLineEdit *>());
}

// Clicking the same cell twice must give the letter twice, so a handler that reacts only to a
// change of cell is not enough. "smI" shows that typed letters keep their case beside the capitals
// of the grid.
void TestSearchPanel::clickedLettersJoinTheSearchString_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Cell>>("clicks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first and last") << "" << QList<Cell>{{0, 0}, {1, 12}} << "AZ";
    QTest::newRow("same cell twice") << "" << QList<Cell>{{0, 3}, {0, 3}} << "DD";
    QTest::newRow("after typed text") << "sm" << QList<Cell>{{0, 8}} << "smI";
    QTest::newRow("row two") << "" << QList<Cell>{{1, 0}, {1, 5}} << "NS";
}

void TestSearchPanel::clickedLettersJoinTheSearchString()
{
    QFETCH(QString, typed);
    QFETCH(QList<Cell>, clicks);
    QFETCH(QString, expected);
    SearchFixture fixture;
    QVERIFY(fixture.open());
    fixture.type(typed);
    for (const Cell &cell : clicks)
        fixture.clickCell(cell);
    QCOMPARE(fixture.searchEdit->text(), expected);
}

// Each move to another cell adds the letter arrived at. From A, right gives B, down gives O in the
// second row and left gives N, hence "ABON". A key that moves nowhere adds nothing, and Tab goes
// to the next control, not to the next cell.
void TestSearchPanel::keyboardMovesJoinTheirLetters_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right, down, left") << Cell{0, 0} << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Left} << "ABON";
    QTest::newRow("up from row two") << Cell{1, 2} << QList<int>{Qt::Key_Up} << "PC";
    QTest::newRow("no move at the edge") << Cell{0, 12} << QList<int>{Qt::Key_Up} << "M";
    QTest::newRow("home and end") << Cell{0, 5} << QList<int>{Qt::Key_Home, Qt::Key_End} << "FAM";
    QTest::newRow("tab leaves the grid") << Cell{0, 1} << QList<int>{Qt::Key_Tab} << "B";
}

void TestSearchPanel::keyboardMovesJoinTheirLetters()
{
    QFETCH(Cell, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    SearchFixture fixture;
    QVERIFY(fixture.open());
    // The click sets the starting cell and already adds its letter, which is why each expected
    // text begins with it.
    fixture.clickCell(start);
    for (int key : keys)
        QTest::keyClick(fixture.grid, Qt::Key(key));
    QCOMPARE(fixture.searchEdit->text(), expected);
}

// The limit has to hold for clicked letters as well as typed ones. Of the 20 typed letters the
// first 16 stay, A to P, and a click on Z is then ignored.
void TestSearchPanel::searchStringHoldsAtMostSixteenCharacters()
{
    SearchFixture fixture;
    QVERIFY(fixture.open());
    fixture.type(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(fixture.searchEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    fixture.clickCell({1, 12});
    QCOMPARE(fixture.searchEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Dropping the P leaves 15 characters, so the next Z fits as the sixteenth and the one after
    // it is ignored again.
    QVERIFY(fixture.program.driver.click(inMain::clearLastButton()));
    fixture.clickCell({1, 12});
    QCOMPARE(fixture.searchEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOZ"));
    fixture.clickCell({1, 12});
    QCOMPARE(fixture.searchEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOZ"));
}

// Blanks at both ends are cut off first, then the last character goes: " AB " becomes "AB" and
// then "A". A blank laid bare by the cut stays, so "AB C" ends as "AB "; another press would trim
// that blank and leave "A".
void TestSearchPanel::clearLastCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("AB with blanks around") << " AB "
                                           << "A";
    QTest::newRow("A") << "A"
                       << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("inner blank stays") << "AB CD"
                                       << "AB C";
    QTest::newRow("blank before the last stays") << "AB C"
                                                 << "AB ";
}

void TestSearchPanel::clearLastCharacter()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    SearchFixture fixture;
    QVERIFY(fixture.open());
    fixture.type(typed);
    // Makes sure the blanks really reached the field, so that their loss afterwards is the work of
    // the button.
    QCOMPARE(fixture.searchEdit->text(), typed);
    QVERIFY(fixture.program.driver.click(inMain::clearLastButton()));
    QCOMPARE(fixture.searchEdit->text(), expected);
}

void TestSearchPanel::clearAllEmptiesTheSearchString()
{
    SearchFixture fixture;
    QVERIFY(fixture.open());
    fixture.type(QStringLiteral("SMI"));
    // BY NAME is not the choice at the start, so finding it still checked at the end proves that
    // clearing did not reset it.
    QVERIFY(fixture.program.driver.click(inMain::byNameButton()));
    QVERIFY(fixture.program.driver.click(inMain::clearAllButton()));
    QCOMPARE(fixture.searchEdit->text(), QString());
    // The ten controls of the search panel and the clock: the panel stays open after clearing.
    QCOMPARE(fixture.program.driver.shownControls().size(), 11);
    QVERIFY(fixture.program.driver.control<QRadioButton>(inMain::byNameButton())->isChecked());
}

void TestSearchPanel::bySurnameIsChosenAtStartAndTheChoiceExcludes()
{
    SearchFixture fixture;
    QVERIFY(fixture.open());
    auto *byName = fixture.program.driver.control<QRadioButton>(inMain::byNameButton());
    auto *bySurname = fixture.program.driver.control<QRadioButton>(inMain::bySurnameButton());
    QVERIFY(bySurname->isChecked());
    QVERIFY(!byName->isChecked());
    QVERIFY(fixture.program.driver.click(inMain::byNameButton()));
    QVERIFY(byName->isChecked());
    QVERIFY(!bySurname->isChecked());
    // CANCEL and SEARCH/EDIT leave the choice as it is.
    QVERIFY(fixture.program.driver.performAll({inMain::searchCancelButton(), inMain::searchEditItem()}));
    QVERIFY(byName->isChecked());
}

// The expected surnames stand in the order of the file. Blanks around the string are ignored and
// so is the case. The row by name still lists surnames: "an" finds ANNA SMITH and anton BERG.
void TestSearchPanel::startSearchListsTheMatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("SM by surname") << "SM" << false << QStringList{"SMITH", "smith", "SM", "SMYTH"};
    QTest::newRow("blanks around") << "  sm " << false << QStringList{"SMITH", "smith", "SM", "SMYTH"};
    QTest::newRow("an by name") << "an" << true << QStringList{"SMITH", "BERG"};
    QTest::newRow("empty matches all") << "" << false
                                       << QStringList{"SMITH", "smith", "SM", "SMYTH", "S", " SMITH", "BERG"};
    QTest::newRow("no match") << "XY" << false << QStringList{};
}

void TestSearchPanel::startSearchListsTheMatches()
{
    QFETCH(QString, typed);
    QFETCH(bool, byName);
    QFETCH(QStringList, surnames);
    SearchFixture fixture;
    QVERIFY(fixture.open(kFriends));
    if (byName)
        QVERIFY(fixture.program.driver.click(inMain::byNameButton()));
    fixture.type(typed);
    QVERIFY(fixture.program.driver.click(inMain::searchButton()));
    int addRows = 0;
    // This call also fills addRows, so it has to come before the check of the count. One add row
    // is expected even when nothing matches.
    QCOMPARE(fixture.foundSurnames(addRows), surnames);
    QCOMPARE(addRows, 1);
    QVERIFY(fixture.program.results().isVisible());
    QCOMPARE(fixture.program.boxes.asked().size(), 0);
}

// Started without a file name, the program opens its sample file. The empty search string matches
// each record, so two rows mean one entry and the add row.
void TestSearchPanel::searchOnTheSampleFileFindsTheSampleEntry()
{
    StartedProgram program;
    QVERIFY(program.start());
    QCOMPARE(program.window().currentFile(), QStringLiteral("karvo.tkr"));
    QVERIFY(program.driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    auto *results = program.results().findChild<QTableView *>(inResults::grid());
    QVERIFY(results && !results->isHidden());
    QCOMPARE(results->model()->rowCount(), 2);
    QCOMPARE(results->model()->index(0, 0).data().toString(), QStringLiteral("KARVO"));
    QCOMPARE(program.boxes.asked().size(), 0);
}

// A finished search clears the string and closes the panel, but the choice between name and
// surname is kept for the next search.
void TestSearchPanel::searchThatRunsToItsEndEmptiesTheSearchStringOnly()
{
    SearchFixture fixture;
    QVERIFY(fixture.open(kFriends));
    QVERIFY(fixture.program.driver.click(inMain::byNameButton()));
    fixture.type(QStringLiteral("ANNA"));
    QVERIFY(fixture.program.driver.click(inMain::searchButton()));
    QCOMPARE(fixture.searchEdit->text(), QString());
    QCOMPARE(fixture.program.driver.shownControls(), QStringList{inMain::clock()});
    QVERIFY(fixture.program.driver.control<QRadioButton>(inMain::byNameButton())->isChecked());
}

// The file vanishes between the start and the search, so the search has to open it anew. The panel
// is already gone and the results window up when the error comes, but the string is kept and the
// result grid stays hidden, as the search did not reach its end.
void TestSearchPanel::searchOnAMissingFileStopsWithTheErrorBox()
{
    SearchFixture fixture;
    QVERIFY(fixture.open(kFriends));
    QVERIFY(QFile::remove(QStringLiteral("FRIENDS.tkr")));
    fixture.type(QStringLiteral("SM"));
    QVERIFY(fixture.program.driver.click(inMain::searchButton()));
    QCOMPARE(fixture.program.boxes.errors(), QStringList{QStringLiteral("I/O error 103.")});
    QCOMPARE(fixture.searchEdit->text(), QStringLiteral("SM"));
    QCOMPARE(fixture.program.driver.shownControls(), QStringList{inMain::clock()});
    QVERIFY(fixture.program.results().isVisible());
    auto *results = fixture.program.results().findChild<QTableView *>(inResults::grid());
    QVERIFY(results->isHidden());
}

// The current file is changed after the start, and the search must follow it. Had it stayed with
// the first file, the four SM surnames of kFriends would come up instead of SMALL.
void TestSearchPanel::searchReadsTheCaptionAtThatMoment()
{
    SearchFixture fixture;
    QVERIFY(fixture.open(kFriends));
    writeDirectoryFile(QStringLiteral("OTHER.tkr"), {entry("ZED", "SMALL")});
    fixture.program.window().setCurrentFile(QStringLiteral("OTHER.tkr"));
    fixture.type(QStringLiteral("SM"));
    QVERIFY(fixture.program.driver.click(inMain::searchButton()));
    int addRows = 0;
    QCOMPARE(fixture.foundSurnames(addRows), QStringList{QStringLiteral("SMALL")});
}

// The results must be held in memory: once found, they may not be read from the file again. The
// file shrinks from seven records to one, so a late read would find other data or none.
void TestSearchPanel::foundRowsStayAsFoundWhenTheFileIsRewritten()
{
    SearchFixture fixture;
    QVERIFY(fixture.open(kFriends));
    fixture.type(QStringLiteral("SM"));
    QVERIFY(fixture.program.driver.click(inMain::searchButton()));
    auto *results = fixture.program.app.resultsWindow().findChild<QTableView *>(inResults::grid());
    const QImage before = results->grab().toImage();

    // Another program writes other entries into the file, shorter than it was.
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("XAVER", "XYLO", "1", "2", "3")});

    const QImage after = results->grab().toImage(); // every shown row drawn again from the model
    // Comparing pictures covers the drawing of the rows, while the checks below cover what the
    // model hands out.
    QCOMPARE(after, before);
    int addRows = 0;
    QCOMPARE(fixture.foundSurnames(addRows),
        (QStringList{QStringLiteral("SMITH"), QStringLiteral("smith"), QStringLiteral("SM"), QStringLiteral("SMYTH")}));
    QCOMPARE(addRows, 1);
    const QAbstractItemModel *model = results->model();
    QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("DORA"));
    // Record numbers count from 0 in file order. DORA is the fourth record and so has number 3; it
    // equals the row here only because the first four records all match.
    QCOMPARE(model->index(3, 0).data(ResultModel::RecordNumberRole).toLongLong(), 3);
}

QTEST_MAIN(TestSearchPanel)
#include "test_searchpanel.moc"
