/*
 * Runs writeEntry() on a small file and compares the contents afterwards. Given a RecordOnFile, it
 * writes over that record, provided the file still holds the contents the caller expects there;
 * given nullopt, it appends. Failures come out in two kinds: GroupFailed when opening or the first
 * seek fails, and IoError for the later steps and for a record changed in the meantime. Faults are
 * injected either into FileOp steps or into the host calls beneath them, and a refused or failed
 * write must leave the file as it was, apart from a failing close.
 */
#include "core/Compaction.h"
#include "core/EntryWriter.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("phone.tkr");

// Every call builds a new list, so a test can change its copy into the expected contents while the
// original values stay available.
QList<EntryRecord> threeEntries() { return {entry("ANNA", "BERG"), entry("BO", "CARLSSON"), entry("CID", "DAHL")}; }

} // namespace

class TestEntryWriter : public QObject
{
    Q_OBJECT

private slots:
    void init() { io::take(); }
    void writesOverItsRecordOnly_data();
    void writesOverItsRecordOnly();
    void appendsWithoutARecordNumber_data();
    void appendsWithoutARecordNumber();
    void failedOpeningOrSeekIsAFailedGroup_data();
    void failedOpeningOrSeekIsAFailedGroup();
    void failedWriteStepsAreReported_data();
    void failedWriteStepsAreReported();
    void recordChangedByAnotherProgramIsNotWritten_data();
    void recordChangedByAnotherProgramIsNotWritten();
    void failedHostWriteLeavesTheFileAsItWas_data();
    void failedHostWriteLeavesTheFileAsItWas();
    void doneMeetingACompactionWritesIntoTheNewFileOrNothing_data();
    void doneMeetingACompactionWritesIntoTheNewFileOrNothing();
};

void TestEntryWriter::writesOverItsRecordOnly_data()
{
    QTest::addColumn<qint64>("number");
    QTest::newRow("first") << qint64(0);
    QTest::newRow("middle") << qint64(1);
    QTest::newRow("last") << qint64(2);
}

void TestEntryWriter::writesOverItsRecordOnly()
{
    QFETCH(qint64, number);
    TempWorkDir dir;
    // The four bytes after the last record must survive, even when the last record is the one
    // written over.
    writeDirectoryFile(kFile, threeEntries(), QByteArray("tail"));
    const EntryRecord changed = entry("NEW", "ONE", "1", "2", "3");
    // The expected contents match the file, so the write goes ahead and returns the number it was
    // given.
    QCOMPARE(writeEntry(kFile, changed, RecordOnFile{number, threeEntries()[number]}), number);

    QList<EntryRecord> expected = threeEntries();
    expected[number] = changed;
    QCOMPARE(dir.readFile(kFile), bytesOf(expected) + "tail");
    QCOMPARE(io::pending(), 0);
}

void TestEntryWriter::appendsWithoutARecordNumber_data()
{
    QTest::addColumn<QList<EntryRecord>>("records");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("empty file") << QList<EntryRecord>{} << QByteArray();
    QTest::newRow("three records") << threeEntries() << QByteArray();
    // The record count ignores a partial record; the entry lands on the next whole one.
    QTest::newRow("partial record at the end") << threeEntries() << QByteArray("xyz");
}

void TestEntryWriter::appendsWithoutARecordNumber()
{
    QFETCH(QList<EntryRecord>, records);
    QFETCH(QByteArray, tail);
    TempWorkDir dir;
    writeDirectoryFile(kFile, records, tail);
    const EntryRecord added = entry("DORA", "EK");
    // The new entry's number is the old count of whole records: 0 for the empty file, 3 for the
    // others.
    QCOMPARE(writeEntry(kFile, added, std::nullopt), qint64(records.size()));
    // Three records end at byte 405. The new one starts there and covers the partial bytes "xyz",
    // so nothing of them is left.
    QCOMPARE(dir.readFile(kFile), bytesOf(records + QList<EntryRecord>{added}));
}

void TestEntryWriter::failedOpeningOrSeekIsAFailedGroup_data()
{
    QTest::addColumn<int>("failingOp"); // -1: no such file
    QTest::addColumn<int>("code");
    QTest::newRow("no such file") << -1 << io::code::FileNotFound;
    QTest::newRow("open refused") << int(FileOp::Open) << io::code::AccessDenied;
    QTest::newRow("seek fails") << int(FileOp::Seek) << 131;
}

void TestEntryWriter::failedOpeningOrSeekIsAFailedGroup()
{
    QFETCH(int, failingOp);
    QFETCH(int, code);
    TempWorkDir dir;
    FaultScope faults;
    if (failingOp >= 0) {
        writeDirectoryFile(kFile, threeEntries());
        // Set only after the sample file is written, so that the fault is left for writeEntry().
        faults::inject(FileOp(failingOp), code);
    }
    try {
        writeEntry(kFile, entry("X"), RecordOnFile{1, threeEntries()[1]});
        QFAIL("no failure");
    } catch (const io::GroupFailed &failure) {
        QCOMPARE(failure.code(), code);
    }
    // The code travels in the exception and must not stay pending as well, or a later check would
    // report it a second time.
    QCOMPARE(io::pending(), 0);
    // A failed write to a file that is not there must not create it.
    if (failingOp < 0)
        QVERIFY(!dir.hasFile(kFile));
    else
        QCOMPARE(readDirectoryFile(kFile), threeEntries());
}

void TestEntryWriter::failedWriteStepsAreReported_data()
{
    QTest::addColumn<int>("failingOp");
    // How many calls of that kind succeed before one fails. An append seeks once before its append
    // seek, so 1 picks the second.
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("written");
    QTest::newRow("write") << int(FileOp::Write) << 0 << io::code::DiskFull << false;
    // A failed append seek would leave the position at record 0; nothing is written there.
    QTest::newRow("append seek") << int(FileOp::Seek) << 1 << 131 << false;
    // By the time close fails the record is already in the file, so the error does not mean that
    // nothing was written. Repeating the call would add the entry twice.
    QTest::newRow("close") << int(FileOp::Close) << 0 << io::code::NotOpen << true;
}

void TestEntryWriter::failedWriteStepsAreReported()
{
    QFETCH(int, failingOp);
    QFETCH(int, skip);
    QFETCH(int, code);
    QFETCH(bool, written);
    TempWorkDir dir;
    FaultScope faults;
    writeDirectoryFile(kFile, threeEntries());
    faults::inject(FileOp(failingOp), code, skip);
    try {
        writeEntry(kFile, entry("DORA"), std::nullopt);
        QFAIL("no failure");
    } catch (const io::GroupFailed &) {
        // GroupFailed is the wrong kind here: once the file is open and the first seek is done, a
        // failure must arrive as IoError, which the program can show and go on from.
        QFAIL("a reported step ended the program");
    } catch (const io::IoError &failure) {
        QCOMPARE(failure.code(), code);
    }
    QList<EntryRecord> expected = threeEntries();
    if (written)
        expected.append(entry("DORA"));
    QCOMPARE(readDirectoryFile(kFile), expected);
}

void TestEntryWriter::recordChangedByAnotherProgramIsNotWritten_data()
{
    QTest::addColumn<QList<EntryRecord>>("onDisk");
    QTest::addColumn<qint64>("number");
    // In the first row BO is gone and CID has moved from number 2 to 1. Writing to number 1 by
    // position alone would destroy CID's entry.
    const QList<EntryRecord> three = threeEntries();
    // What a compaction by another program leaves: the records moved up.
    QTest::newRow("another entry moved in") << QList<EntryRecord>{three[0], three[2]} << qint64(1);
    // Each field on its own: a check that skipped one would overwrite that change.
    const char *const fieldNames[] = {"NAME", "SURNAME", "PHONE1", "PHONE2", "COMMENTS"};
    // The names above are looked up by the numeric value of the field, so their order must follow
    // that of Field.
    for (const Field field : kAllFields) {
        EntryRecord changed = three[1];
        // "7" differs from every value in this record, so exactly one field no longer matches.
        changed.setText(field, QStringLiteral("7"));
        QTest::addRow("its %s was changed", fieldNames[int(field)])
            << QList<EntryRecord>{three[0], changed, three[2]} << qint64(1);
    }
    // Number 2 lies past the two records left, so there is nothing whole to compare with.
    QTest::newRow("the file got shorter") << QList<EntryRecord>{three[0], three[1]} << qint64(2);
}

void TestEntryWriter::recordChangedByAnotherProgramIsNotWritten()
{
    QFETCH(QList<EntryRecord>, onDisk);
    QFETCH(qint64, number);
    TempWorkDir dir;
    // The two extra bytes mean that in the shortened file something does exist at number 2, but
    // not a whole record; that must count as changed, not as a read error.
    writeDirectoryFile(kFile, onDisk, "xy");
    const QByteArray before = dir.readFile(kFile);
    try {
        writeEntry(kFile, entry("NEW"), RecordOnFile{number, threeEntries()[number]});
        QFAIL("no failure");
    } catch (const io::GroupFailed &) {
        QFAIL("a reported step ended the program");
    } catch (const io::IoError &failure) {
        QCOMPARE(failure.message(), QStringLiteral("The file was changed by another program. Please search again."));
    }
    QCOMPARE(dir.readFile(kFile), before);
    QCOMPARE(io::pending(), 0);
}

void TestEntryWriter::failedHostWriteLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QString>("message");
    // 46 bytes cover Name, Surname and the start of Phone1, so a write cut off there leaves a
    // record that is part new and part old unless it is undone.
    QTest::newRow("append, the disk fills after 46 bytes") << true << writesStoppingAfter(46) << "Disk full.";
    // EIO comes out as code 1005, which has no text of its own, so the message shows the number.
    QTest::newRow("append, the write fails") << true << failing(HostCall::Write, EIO) << "I/O error 1005.";
    QTest::newRow("overwrite, the write fails") << false << failing(HostCall::Write, EIO) << "I/O error 1005.";
    QTest::newRow("overwrite, the disk fills after 50 bytes") << false << writesStoppingAfter(50) << "Disk full.";
}

void TestEntryWriter::failedHostWriteLeavesTheFileAsItWas()
{
    QFETCH(bool, append);
    QFETCH(HostFault, fault);
    QFETCH(QString, message);
    TempWorkDir dir;
    // A partial record at the end: an append writes over it, and must put it back.
    writeDirectoryFile(kFile, threeEntries(), "tail");
    const QByteArray before = dir.readFile(kFile);
    FaultScope faults;
    // Armed after the file has been written and read back, so that the fault does not hit the
    // preparation.
    fault.arm();
    const std::optional<RecordOnFile> over
        = append ? std::nullopt : std::optional<RecordOnFile>(RecordOnFile{1, threeEntries()[1]});
    try {
        writeEntry(kFile, entry("DORA", "EK", "1", "2", "a comment long enough to cross the limit"), over);
        QFAIL("no failure");
    } catch (const io::GroupFailed &) {
        QFAIL("a reported step ended the program");
    } catch (const io::IoError &failure) {
        QCOMPARE(failure.message(), message);
    }
    // For an append this means 409 bytes again, three records and "tail"; for an overwrite, the
    // old record 1 with none of the new bytes.
    QCOMPARE(dir.readFile(kFile), before);
    QCOMPARE(io::pending(), 0);
}

void TestEntryWriter::doneMeetingACompactionWritesIntoTheNewFileOrNothing_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<bool>("written");
    QTest::newRow("a record the compaction leaves in place") << qint64(0) << true;
    QTest::newRow("a record the compaction moves") << qint64(2) << false;
}

// Another program's compaction renames its new file over the name after DONE
// opened the old one and before DONE locked it.
void TestEntryWriter::doneMeetingACompactionWritesIntoTheNewFileOrNothing()
{
    QFETCH(qint64, number);
    QFETCH(bool, written);
    TempWorkDir dir;
    // The middle entry has no name, so compaction drops it: ANNA stays at 0 and CID moves from 2
    // to 1. Number 0 still matches what the caller expects, while number 2 is then past the end.
    const QList<EntryRecord> before = {entry("ANNA", "BERG"), entry("", "GONE"), entry("CID", "DAHL")};
    writeDirectoryFile(kFile, before);
    FaultScope faults;
    // The hook runs inside writeEntry(), after its open and just before its lock. What it has open
    // by then is the replaced file, and an entry written there would be lost, so the name has to
    // be looked at again once the lock is held.
    faults::runBefore(HostCall::Lock, [] { compactDirectoryFile(kFile, QString()); });
    bool refused = false;
    try {
        writeEntry(kFile, entry("NEW"), RecordOnFile{number, before[number]});
    } catch (const io::IoError &failure) {
        // Only ChangedElsewhere counts as a refusal. Another error in the first row would pass the
        // next check, but the comparison of the contents would still fail.
        refused = failure.code() == io::code::ChangedElsewhere;
    }
    QCOMPARE(refused, !written);
    QList<EntryRecord> expected = {before[0], before[2]};
    if (written)
        expected[0] = entry("NEW");
    QCOMPARE(readDirectoryFile(kFile), expected);
}

QTEST_MAIN(TestEntryWriter)
#include "test_entrywriter.moc"
