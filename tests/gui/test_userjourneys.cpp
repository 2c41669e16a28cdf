/*
 * Plays two sessions from start to finish: a search of the sample file, and a round of adding,
 * changing and blanking entries that ends with leaving the program. Each test starts its own
 * StartedProgram, reaches the controls of the main window through its driver and those of the
 * results window through a ResultsWindowDriver. Grid rows are counted with the heading as row 0,
 * so entries begin at row 1 and the empty add row comes last. The directory file is read back from
 * disk to see what was really kept.
 */
#include "support/RecordFixture.h"
#include "support/ResultsWindowDriver.h"
#include "support/StartedProgram.h"

#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

// Whole sessions as a new user has them: the windows driven by clicks and
// keys only, the outcome read from the windows and from the files on disk.
class TestUserJourneys : public QObject
{
    Q_OBJECT

private slots:
    void searchTheSampleFileByClickingLetters();
    void addChangeAndBlankEntriesThenClose();

private:
    static void clickLetter(StartedProgram &program, QChar letter);
};

// The grid holds the alphabet in rows of 13: K is position 10, so row 0, column 10, while N is 13,
// so row 1, column 0. Only the capitals A to Z fit this sum. The cell's rectangle is in viewport
// coordinates, so the click goes to the viewport.
void TestUserJourneys::clickLetter(StartedProgram &program, QChar letter)
{
    auto *grid = program.driver.control<QTableWidget>(inMain::letterGrid());
    const int position = letter.unicode() - 'A';
    const QRect cell = grid->visualRect(grid->model()->index(position / 13, position % 13));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestUserJourneys::searchTheSampleFileByClickingLetters()
{
    StartedProgram program;
    QVERIFY(program.start());
    QVERIFY(program.driver.perform(inMain::searchEditItem()));
    clickLetter(program, u'K');
    clickLetter(program, u'A');
    QCOMPARE(program.driver.control<QLineEdit>(inMain::searchField())->text(), QStringLiteral("KA"));
    QVERIFY(program.driver.click(inMain::byNameButton())); // BY NAME
    QVERIFY(program.driver.click(inMain::searchButton()));

    ResultsWindowDriver results(program.results());
    // The heading, the one entry found and the empty add row.
    QCOMPARE(results.gridRowCount(), 3);
    QCOMPARE(results.gridRow(1).mid(0, 2), QStringList({"KARVO", "ZIDUZOD"}));
    QCOMPARE(results.gridRow(2), QStringList({"", "", "", "", ""}));

    // The main window hides once the results window is active, and that takes a turn of the event
    // loop. It must be hidden first, or its return after BACK would prove nothing.
    program.results().activateWindow();
    QTRY_VERIFY(!program.window().isVisible());
    results.click(inResults::backButton()); // BACK
    QTRY_VERIFY(program.window().isVisible());
    QVERIFY(!program.results().isVisible());
    QVERIFY(program.boxes.asked().isEmpty());
}

void TestUserJourneys::addChangeAndBlankEntriesThenClose()
{
    StartedProgram program;
    writeDirectoryFile(QStringLiteral("friends.tkr"),
        {entry("ANNA", "BERG", "555-0101"), entry("OLE", "BECK", "555-0102"), entry("TOM", "BERGER", "555-0106")});
    QVERIFY(program.start({QStringLiteral("friends.tkr")}));
    QVERIFY(program.driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    ResultsWindowDriver results(program.results());
    // The heading, three entries and the add row, which is therefore row 4.
    QCOMPARE(results.gridRowCount(), 5);

    results.clickRow(4); // the add row
    results.click(inResults::editButton());
    results.retype(inResults::nameField(), QStringLiteral("EVA"));
    results.retype(inResults::surnameField(), QStringLiteral("LUND"));
    results.retype(inResults::phone1Field(), QStringLiteral("555-0199"));
    results.click(inResults::doneButton());

    results.clickRow(1);
    results.click(inResults::editButton());
    results.retype(inResults::phone1Field(), QStringLiteral("555-9999"));
    results.click(inResults::doneButton());

    // Only the name is emptied; the surname is left alone.
    results.clickRow(2);
    results.click(inResults::editButton());
    results.retype(inResults::nameField(), QString());
    results.click(inResults::doneButton());
    QVERIFY(program.boxes.asked().isEmpty());
    // Three entries and the added one: blanking keeps the record in the file until the program
    // ends, which is when the count drops to 3.
    QCOMPARE(readDirectoryFile(QStringLiteral("friends.tkr")).size(), 4); // blanked, not yet gone

    // The exit command belongs to the main window, so the results window is left first.
    results.click(inResults::backButton());
    QCOMPARE(exitCodeAfter([&] { program.driver.perform(inMain::exitCommand()); }), 0);

    const QList<EntryRecord> onDisk = readDirectoryFile(QStringLiteral("friends.tkr"));
    QCOMPARE(namesOf(onDisk), QStringList({"ANNA/BERG", "TOM/BERGER", "EVA/LUND"}));
    QCOMPARE(onDisk[0].text(Field::Phone1), QStringLiteral("555-9999"));
    QCOMPARE(onDisk[2].text(Field::Phone1), QStringLiteral("555-0199"));
    QVERIFY(!program.dir.hasFile(QStringLiteral("quib.da1")));
}

QTEST_MAIN(TestUserJourneys)
#include "test_userjourneys.moc"
