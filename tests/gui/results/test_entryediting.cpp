/*
 * Edits entries through the results window and compares the directory file, the grid row and the
 * boxes after DONE. The usual path is a search, a click on a row, EDIT, five typed texts and DONE,
 * which writes the record the row stands for or appends one from the add row. Faults, waits and a
 * second holder of the file are set up before DONE is pressed, since they act during that click.
 * The failure tests tell apart errors that end the program, errors that return to the list, and
 * those that leave the editor open with the typed texts.
 */
#include "support/ResultsSession.h"

#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "gui/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/LockingProcess.h"
#include "support/RecordFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The add row, and also a row whose entry was saved with nothing in it.
const QStringList kEmptyRow = {"", "", "", "", ""};

QList<EntryRecord> threeEntries()
{
    return {entry("ANNA", "BERG", "555-1", "555-2", "friend"), entry("BO", "CARLSSON", "", "7", ""),
        entry("CID", "DAHL", "1", "", "last")};
}

// Reads the boxes whether or not the editor is shown, so it also tells what a hidden editor still
// holds.
QStringList editorTexts(ResultsSession &session)
{
    QStringList texts;
    for (const QString &name : inResults::entryFields())
        texts.append(session.edit(name)->text());
    return texts;
}

// EDIT on a grid row, the five boxes typed over, DONE.
void editRow(ResultsSession &session, int gridRow, const QStringList &texts)
{
    session.clickRow(gridRow);
    session.click(inResults::editButton());
    // The texts go in the order of entryFields(), which is also the order of the grid columns;
    // exactly five are expected.
    for (int i = 0; i < 5; ++i)
        session.retype(inResults::entryFields()[i], texts[i]);
    session.click(inResults::doneButton());
}

// The editor and the list exclude each other: when one is shown, all parts of the other are
// hidden.
void verifyListView(ResultsSession &session)
{
    QVERIFY(!session.isShown(inResults::entryEditor()));
    for (const QString &name : inResults::listView())
        QVERIFY2(session.isShown(name), qPrintable(name));
}

// The record DONE writes: the row's record with the new texts, each cut to its field.
EntryRecord edited(EntryRecord record, const QStringList &texts)
{
    // Starts from the given record because setText() replaces a value but leaves the bytes behind
    // it, and those count when files are compared byte for byte.
    for (int i = 0; i < 5; ++i)
        record.setText(kAllFields[i], texts[i]);
    return record;
}

// Another program holding the file open: a second handle in this process,
// or another copy of the program in a process of its own.
class OtherProgram
{
public:
    explicit OtherProgram(bool inAnotherProcess)
    {
        // Exactly one of the two members is set, and the other methods go by which one it is. The
        // file is held from here until letGo().
        if (inAnotherProcess) {
            m_process = std::make_unique<LockingProcess>(ResultsSession::kFile);
            return;
        }
        m_file = std::make_unique<DirectoryFile>(ResultsSession::kFile);
        m_file->openExisting();
    }
    // To be asked before letGo(), which gives up the file handle.
    bool holding() const { return m_process ? m_process->holding() : m_file->isOpen(); }
    void letGo()
    {
        if (m_process)
            m_process->letGo();
        // Destroying the DirectoryFile gives up this process's handle. In the other case the
        // pointer is null already and this does nothing.
        m_file.reset();
    }

private:
    std::unique_ptr<LockingProcess> m_process;
    std::unique_ptr<DirectoryFile> m_file;
};

} // namespace

class TestEntryEditing : public QObject
{
    Q_OBJECT

private slots:
    void editRefusesTheSampleFile();
    void editOpensTheEditorOnTheCurrentRow_data();
    void editOpensTheEditorOnTheCurrentRow();
    void doneOnTheAddRowAppendsAndTheRowKeepsTheNewNumber();
    void doneOverwritesExactlyItsRecord();
    void emptyDoneAppendsANamelessRecord();
    void blankedNameMakesTheRecordNameless();
    void doneWithoutChangesRewritesAndRaisesTheFlag();
    void longValuesAreCutInTheFileAndWholeInTheGrid_data();
    void longValuesAreCutInTheFileAndWholeInTheGrid();
    void failedOpeningShowsTheErrorAndEndsTheProgram_data();
    void failedOpeningShowsTheErrorAndEndsTheProgram();
    void failedWriteOrCloseIsReportedAndTheRowKeepsItsTexts_data();
    void failedWriteOrCloseIsReportedAndTheRowKeepsItsTexts();
    void doneAfterAnotherProgramRenumberedWritesNothing_data();
    void doneAfterAnotherProgramRenumberedWritesNothing();
    void doneWaitsForAnotherProgramHoldingTheFile_data();
    void doneWaitsForAnotherProgramHoldingTheFile();
    void doneOnAFullDiskLeavesNoPartialRecord();
};

void TestEntryEditing::editRefusesTheSampleFile()
{
    ResultsSession session;
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("KARVO", "ZIDUZOD")});
    // The search and EDIT go by the main window's current file, so it has to be set before both.
    session.main().setCurrentFile(QStringLiteral("karvo.tkr"));
    session.searchAll();
    session.click(inResults::editButton());

    QCOMPARE(session.boxes().asked().size(), 1);
    const boxes::Request &box = session.boxes().asked().first();
    QCOMPARE(box.kind, boxes::Kind::Information);
    QCOMPARE(box.buttons, boxes::Buttons::Ok);
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.text, QStringLiteral("You cannot edit this file. Please open another file or create a new file"));
    verifyListView(session);
    // The boxes still have the texts they started with: EDIT stopped before it loaded the row.
    QCOMPARE(editorTexts(session), QStringList({"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"}));
}

void TestEntryEditing::editOpensTheEditorOnTheCurrentRow_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("first entry") << 1 << QStringList({"ANNA", "BERG", "555-1", "555-2", "friend"});
    QTest::newRow("last entry") << 3 << QStringList({"CID", "DAHL", "1", "", "last"});
    // Three entries fill rows 1 to 3, so the add row is row 4.
    QTest::newRow("add row") << 4 << kEmptyRow;
}

void TestEntryEditing::editOpensTheEditorOnTheCurrentRow()
{
    QFETCH(int, gridRow);
    QFETCH(QStringList, texts);
    ResultsSession session(threeEntries());
    session.searchAll();
    // Focus is only given in an active window; without this wait focusWidget() below could be
    // null.
    QVERIFY(QTest::qWaitForWindowActive(&session.results()));
    session.clickRow(gridRow);
    session.click(inResults::editButton());

    QVERIFY(session.isShown(inResults::entryEditor()));
    for (const QString &name : inResults::listView())
        QVERIFY2(!session.isShown(name), qPrintable(name));
    QCOMPARE(editorTexts(session), texts);
    QCOMPARE(QApplication::focusWidget(), session.edit(inResults::nameField()));
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestEntryEditing::doneOnTheAddRowAppendsAndTheRowKeepsTheNewNumber()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    const QStringList added = {"DORA", "EK", "12", "34", "new one"};
    editRow(session, 4, added);

    QList<EntryRecord> expected = threeEntries();
    expected.append(edited(EntryRecord(), added));
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), bytesOf(expected));
    QCOMPARE(session.gridRow(4), added);
    // Records count from 0 while grid rows of entries start at 1, so the fourth entry, on row 4,
    // is record 3.
    QCOMPARE(session.recordNumber(4), std::optional<qint64>(3));
    QCOMPARE(session.gridRowCount(), 5); // no row is added
    QCOMPARE(session.main().changedFlag(), QStringLiteral("T"));
    verifyListView(session);

    // The row now stands for record 3: a second DONE changes it instead of appending a copy.
    const QStringList changed = {"DORA", "EKLUND", "12", "34", "changed"};
    editRow(session, 4, changed);
    // The second DONE starts from the record written by the first, so the expected bytes build on
    // expected[3] and the file keeps four records.
    expected[3] = edited(expected[3], changed);
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), bytesOf(expected));
    QCOMPARE(session.gridRow(4), changed);
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestEntryEditing::doneOverwritesExactlyItsRecord()
{
    // Left-overs after the values belong to the records; those of the others may not change.
    QList<EntryRecord> records = threeEntries();
    for (EntryRecord &record : records) {
        // The long value is written first and then cut to one letter, so the comment reads as c
        // while the rest of the field is still full of # signs.
        record.setText(Field::Comments, QString(50, QLatin1Char('#')));
        record.setText(Field::Comments, QStringLiteral("c"));
    }
    ResultsSession session(records);
    const QByteArray before = session.dir().readFile(ResultsSession::kFile);
    session.searchAll();
    const QStringList texts = {"BO", "CARLSSON", "555-9", "7", "moved"};
    editRow(session, 2, texts);

    QByteArray expected = before;
    // The row holds the values it was found with, not the bytes after them, so the record is written from those.
    EntryRecord found;
    // Copies the values alone into a fresh record, which leaves the # signs behind, as the row
    // does.
    for (const Field field : kAllFields)
        found.setBytes(field, records[1].bytes(field));
    const EntryRecord second = edited(found, texts);
    // A record is 135 bytes long, so record 1 covers bytes 135 to 269. All bytes outside that
    // range must be the same as before.
    expected.replace(135, 135, QByteArray(second.raw(), EntryRecord::kSize));
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), expected);
    QCOMPARE(session.gridRow(2), texts);
    QCOMPARE(session.gridRow(1), QStringList({"ANNA", "BERG", "555-1", "555-2", "c"}));
    QCOMPARE(session.recordNumber(2), std::optional<qint64>(1));
}

void TestEntryEditing::emptyDoneAppendsANamelessRecord()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    session.clickRow(4);
    session.click(inResults::editButton());
    session.click(inResults::doneButton());

    const QList<EntryRecord> onDisk = readDirectoryFile(ResultsSession::kFile);
    QCOMPARE(onDisk.size(), 4);
    // An empty DONE is not ignored: it appends a record that has no name and no other value.
    QVERIFY(onDisk[3].isNameless());
    for (Field field : kAllFields)
        QCOMPARE(onDisk[3].text(field), QString());
    QCOMPARE(onDisk.mid(0, 3), threeEntries());
    QCOMPARE(session.gridRow(4), kEmptyRow);
    // The row has its number although it looks like the add row, so another DONE would overwrite
    // record 3.
    QCOMPARE(session.recordNumber(4), std::optional<qint64>(3));
}

void TestEntryEditing::blankedNameMakesTheRecordNameless()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    editRow(session, 1, {"", "BERG", "555-1", "555-2", "friend"});
    const QList<EntryRecord> onDisk = readDirectoryFile(ResultsSession::kFile);
    // Blanking the name removes nothing from the file: the record stays in place with its other
    // values, and the records after it keep their numbers.
    QCOMPARE(onDisk.size(), 3);
    QVERIFY(onDisk[0].isNameless());
    QCOMPARE(onDisk[0].text(Field::Surname), QStringLiteral("BERG"));
    QCOMPARE(onDisk.mid(1), threeEntries().mid(1));
}

void TestEntryEditing::doneWithoutChangesRewritesAndRaisesTheFlag()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    // The text the flag starts with; the first DONE turns it into T.
    QCOMPARE(session.main().changedFlag(), QStringLiteral("Edit2"));
    session.clickRow(3);
    session.click(inResults::editButton());
    // The unchanged entry is still written: a failing write shows it.
    faults::inject(FileOp::Write, io::code::DiskFull);
    session.click(inResults::doneButton());
    QCOMPARE(session.boxes().errors(), QStringList{QStringLiteral("Disk full.")});
    // The flag is raised even though the write failed.
    QCOMPARE(session.main().changedFlag(), QStringLiteral("T"));

    session.boxes().clear();
    // No new click on the row is needed, as it is still the current one after the error.
    session.click(inResults::editButton());
    session.click(inResults::doneButton());
    QVERIFY(session.boxes().asked().isEmpty());
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), threeEntries());
}

void TestEntryEditing::longValuesAreCutInTheFileAndWholeInTheGrid_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("length");
    QTest::newRow("NAME of 25") << int(Field::Name) << 25;
    QTest::newRow("SURNAME of 21") << int(Field::Surname) << 21;
    QTest::newRow("PHONE2 of 20") << int(Field::Phone2) << 20;
    QTest::newRow("COMMENTS of 55") << int(Field::Comments) << 55;
    // Compared with the 55 above, this shows the same field with a shorter value; the expected
    // text is worked out from the capacity in both cases.
    QTest::newRow("COMMENTS of 50") << int(Field::Comments) << 50;
}

void TestEntryEditing::longValuesAreCutInTheFileAndWholeInTheGrid()
{
    QFETCH(int, field);
    QFETCH(int, length);
    QString value;
    // The letters run from a to z and begin again at position 26, so a text cut in the wrong place
    // does not match.
    for (int i = 0; i < length; ++i)
        value.append(QChar(u'a' + i % 26));
    ResultsSession session(threeEntries());
    session.searchAll();
    QStringList texts = {"NEW", "ENTRY", "1", "2", "3"};
    // The values of Field serve as indexes here, so they have to follow the order of the five
    // columns.
    texts[field] = value;
    editRow(session, 4, texts);

    const QList<EntryRecord> onDisk = readDirectoryFile(ResultsSession::kFile);
    QCOMPARE(onDisk.size(), 4);
    // left() returns the whole value when it fits the capacity, so the one check covers cut and
    // uncut values.
    QCOMPARE(onDisk[3].text(Field(field)), value.left(EntryRecord::capacity(Field(field))));
    QCOMPARE(session.gridRow(4), texts);
}

void TestEntryEditing::failedOpeningShowsTheErrorAndEndsTheProgram_data()
{
    QTest::addColumn<int>("failingOp"); // -1: the file is gone
    QTest::addColumn<QString>("message");
    QTest::newRow("file missing") << -1 << QStringLiteral("File not found.");
    QTest::newRow("file refused") << int(FileOp::Open) << QStringLiteral("File access denied.");
    // The first seek belongs to opening the file, so its failure ends the program; the append seek
    // tested further down does not.
    QTest::newRow("seek fails") << int(FileOp::Seek) << QStringLiteral("I/O error 103.");
}

void TestEntryEditing::failedOpeningShowsTheErrorAndEndsTheProgram()
{
    QFETCH(int, failingOp);
    QFETCH(QString, message);
    ResultsSession session(threeEntries());
    session.searchAll();
    session.clickRow(2);
    session.click(inResults::editButton());
    session.retype(inResults::nameField(), QStringLiteral("CHANGED"));
    // The file goes away only now, after the search and EDIT, so DONE is the first to miss it.
    if (failingOp < 0)
        QVERIFY(QFile::remove(ResultsSession::kFile));
    else
        faults::inject(FileOp(failingOp), failingOp == int(FileOp::Open) ? io::code::AccessDenied : io::code::NotOpen);
    session.click(inResults::doneButton());

    QCOMPARE(session.boxes().errors(), QStringList{message});
    QVERIFY(commands::endRequested());
    QCOMPARE(session.main().changedFlag(), QStringLiteral("T"));
    verifyListView(session);
    // CHANGED was typed but not written, so the row goes on showing what the search found.
    QCOMPARE(session.gridRow(2), QStringList({"BO", "CARLSSON", "", "7", ""}));
    // A removed file cannot be read back; in the other two cases it must be untouched.
    if (failingOp >= 0)
        QCOMPARE(readDirectoryFile(ResultsSession::kFile), threeEntries());
    // The request to end is kept outside the session, so it would still be set in the next test.
    commands::resetEndRequest();
}

void TestEntryEditing::failedWriteOrCloseIsReportedAndTheRowKeepsItsTexts_data()
{
    QTest::addColumn<int>("failingOp");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("write") << int(FileOp::Write) << 0 << io::code::DiskFull << QStringLiteral("Disk full.");
    QTest::newRow("close") << int(FileOp::Close) << 0 << io::code::NotOpen << QStringLiteral("I/O error 103.");
    // Skipping one seek lets the opening succeed and strikes the seek to the end of the file,
    // which comes just before the append.
    QTest::newRow("append seek") << int(FileOp::Seek) << 1 << 131 << QStringLiteral("I/O error 131.");
}

void TestEntryEditing::failedWriteOrCloseIsReportedAndTheRowKeepsItsTexts()
{
    QFETCH(int, failingOp);
    QFETCH(int, skip);
    QFETCH(int, code);
    QFETCH(QString, message);
    ResultsSession session(threeEntries());
    session.searchAll();
    faults::inject(FileOp(failingOp), code, skip);
    editRow(session, 4, {"DORA", "EK", "", "", ""});

    QCOMPARE(session.boxes().errors(), QStringList{message});
    QVERIFY(!commands::endRequested());
    QCOMPARE(session.main().changedFlag(), QStringLiteral("T"));
    verifyListView(session);
    QCOMPARE(session.gridRow(4), kEmptyRow);
    // Without a number the row is still the add row, and the next DONE appends instead of
    // overwriting.
    QCOMPARE(session.recordNumber(4), std::nullopt);
    // Closing comes after the write, so the record may be in the file by then and the content is
    // not compared for that case.
    if (failingOp != int(FileOp::Close))
        QCOMPARE(readDirectoryFile(ResultsSession::kFile), threeEntries()); // record 0 included
}

void TestEntryEditing::doneAfterAnotherProgramRenumberedWritesNothing_data()
{
    QTest::addColumn<int>("gridRow");
    // Compacting drops record 1, the nameless one. CLARA's row remembers record 2, where DORA is
    // now, and the nameless row remembers record 1, where CLARA is now.
    QTest::newRow("CLARA, whose record DORA now fills") << 3;
    QTest::newRow("a nameless row, whose record CLARA now fills") << 2;
}

void TestEntryEditing::doneAfterAnotherProgramRenumberedWritesNothing()
{
    QFETCH(int, gridRow);
    ResultsSession session({entry("ANNA", "BERG"), entry("", "GONE"), entry("CLARA", "CEDER"), entry("DORA", "DAHL")});
    session.searchAll();
    // Another program compacts the file meanwhile: CLARA and DORA move up one record.
    compactDirectoryFile(ResultsSession::kFile, QString());
    // Taken after the compaction, so any byte that DONE writes on top of it shows up.
    const QByteArray compacted = session.dir().readFile(ResultsSession::kFile);
    const QStringList rowBefore = session.gridRow(gridRow);
    editRow(session, gridRow, {"EVA", "EK", "", "", ""});

    QCOMPARE(session.boxes().errors(),
        QStringList{QStringLiteral("The file was changed by another program. Please search again.")});
    QCOMPARE(session.boxes().asked().last().caption, applicationTitle());
    QVERIFY(!commands::endRequested());
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), compacted);
    QCOMPARE(session.gridRow(gridRow), rowBefore);
    // What the user typed stays in the editor, to be copied before the new search.
    QVERIFY(session.isShown(inResults::entryEditor()));
    QCOMPARE(editorTexts(session), QStringList({"EVA", "EK", "", "", ""}));

    // The add row of the new search appends as before.
    session.boxes().clear();
    session.searchAll();
    // Three entries are left after the compaction, so the add row is row 4 again and the file ends
    // with four records.
    editRow(session, 4, {"FIA", "FORS", "", "", ""});
    QVERIFY(session.boxes().asked().isEmpty());
    QCOMPARE(readDirectoryFile(ResultsSession::kFile).size(), 4);
}

void TestEntryEditing::doneWaitsForAnotherProgramHoldingTheFile_data()
{
    // A number that is not negative makes the holder let go just before a later try to lock the
    // file.
    QTest::addColumn<int>("heldForTries"); // -1: past the wait
    QTest::addColumn<bool>("inAnotherProcess");
    QTest::newRow("briefly") << 3 << false;
    QTest::newRow("for long") << -1 << false;
    QTest::newRow("briefly, by a second process") << 3 << true;
    QTest::newRow("for long, by a second process") << -1 << true;
}

// Another program (a sync on its timer, an import) holds the file while DONE
// is pressed: DONE waits for it; when it holds on past the wait, the box says
// so and the edit stays, to be written by another DONE.
void TestEntryEditing::doneWaitsForAnotherProgramHoldingTheFile()
{
    QFETCH(int, heldForTries);
    QFETCH(bool, inAnotherProcess);
    ResultsSession session(threeEntries());
    session.searchAll();
    // Opened after the search, which has to read the file first.
    OtherProgram otherProgram(inAnotherProcess);
    QVERIFY(otherProgram.holding());
    int waitedMs = 0;
    QList<Qt::CursorShape> cursors; // the one shown at each step of the wait
    // Adds up the waiting that is asked for and notes the cursor at each step; a missing override
    // cursor is noted as an arrow.
    faults::replaceWaits([&waitedMs, &cursors](int ms) {
        waitedMs += ms;
        const QCursor *cursor = QApplication::overrideCursor();
        cursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    if (heldForTries >= 0)
        faults::runBefore(
            HostCall::Lock, [&otherProgram] { otherProgram.letGo(); }, heldForTries);
    // The window takes no input while it waits: the busy cursor says so, and is gone before any box.
    session.boxes().onShow([](const boxes::Request &) { QVERIFY(!QApplication::overrideCursor()); });
    const QStringList typed = {"ANNA", "BERG", "555-9", "555-2", "new number"};
    editRow(session, 1, typed);

    // At least one wait must have happened, or the comparison of cursors would pass on two empty
    // lists.
    QVERIFY(!cursors.isEmpty());
    QCOMPARE(cursors, QList<Qt::CursorShape>(cursors.size(), Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!commands::endRequested());
    if (heldForTries >= 0) {
        QVERIFY(session.boxes().asked().isEmpty());
        verifyListView(session);
        // The write went through after the wait without a box and without a second DONE.
        QCOMPARE(readDirectoryFile(ResultsSession::kFile).first(), edited(threeEntries().first(), typed));
        return;
    }
    // DONE gives up when exactly this much waiting has been asked for, no less and no more.
    QCOMPARE(waitedMs, DirectoryFile::kLockPatienceMs);
    QCOMPARE(session.boxes().errors(), QStringList{QStringLiteral("File access denied.")});
    QVERIFY(session.isShown(inResults::entryEditor()));
    QCOMPARE(editorTexts(session), typed);
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), threeEntries());
    QCOMPARE(session.gridRow(1), QStringList({"ANNA", "BERG", "555-1", "555-2", "friend"}));

    // Once the other program is done, DONE again writes the edit.
    otherProgram.letGo();
    session.boxes().clear();
    // Only DONE is clicked: the editor is still open with the typed texts, and the row is still
    // the one being edited.
    session.click(inResults::doneButton());
    QVERIFY(session.boxes().asked().isEmpty());
    verifyListView(session);
    QCOMPARE(readDirectoryFile(ResultsSession::kFile).first(), edited(threeEntries().first(), typed));
    QCOMPARE(session.gridRow(1), typed);
}

void TestEntryEditing::doneOnAFullDiskLeavesNoPartialRecord()
{
    ResultsSession session(threeEntries());
    session.searchAll();
    const QByteArray before = session.dir().readFile(ResultsSession::kFile);
    // Stops the writing after 46 bytes, inside the 135 of one record. It is armed after the search
    // and the copy of the file, so it acts on DONE alone.
    writesStoppingAfter(46).arm();
    editRow(session, 4, {"DORA", "EK", "", "", ""});

    QCOMPARE(session.boxes().errors(), QStringList{QStringLiteral("Disk full.")});
    // Equal bytes mean that the part already written was taken off again, so the length is still a
    // whole number of records.
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), before);
    // With room again, the same DONE appends the whole record, and the file still compacts.
    session.boxes().clear();
    // The failed DONE gave the row no number, so row 4 is still the add row and this appends.
    editRow(session, 4, {"DORA", "EK", "", "", ""});
    QVERIFY(session.boxes().asked().isEmpty());
    QCOMPARE(session.dir().readFile(ResultsSession::kFile).size(), 4 * EntryRecord::kSize);
    compactDirectoryFile(ResultsSession::kFile);
    // All four entries have a name, so the compaction has nothing to drop.
    QCOMPARE(readDirectoryFile(ResultsSession::kFile).size(), 4);
}

// Supplies main() with a QApplication, which the windows under test need.
QTEST_MAIN(TestEntryEditing)
#include "test_entryediting.moc"
