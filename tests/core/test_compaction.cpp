/*
 * Exercises the compaction of a directory file, which copies the records with a usable NAME in
 * order to a temporary file and then puts that file in place of the original. The tests write
 * records byte for byte into a temporary working directory, run the compaction, then compare the
 * file's bytes, the directory listing and the pending I/O code. Failures are provoked by injected
 * faults, at the level of file operations or of host calls, and by other open handles on the same
 * files. The rule behind the failure cases is that the current file holds either its old content
 * or the complete new one.
 */
#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
// The name the compaction uses when the caller passes none. compact() relies on that default,
// while the last test passes a path of its own.
const QString kTemporary = QStringLiteral("quib.da1");
// Where the compaction keeps the dropped records that still hold something.
const QString kHistory = QStringLiteral(".anna.tkr.history");

// The blank record the compaction writes: the last record it read with every
// length set to 0.
EntryRecord blankAfter(EntryRecord last)
{
    // Only the lengths go to 0; the value bytes stay. So blankAfter(anna) and blankAfter(spaces)
    // differ byte for byte, and an expected result must name the record that was read last, not
    // the last one kept.
    last.clearLengths();
    return last;
}

// Builds a record whose NAME is set from raw bytes, which allows control bytes and runs of spaces.
// The other fields are filled, so a record with an empty NAME is nameless yet still holds
// something: the compaction drops it from the file but keeps it in the history.
EntryRecord withName(const QByteArray &name, const QString &surname = QStringLiteral("SMITH"))
{
    EntryRecord record = entry(
        QString(), surname, QStringLiteral("555-0100"), QStringLiteral("555-0199"), QStringLiteral("a comment"));
    record.setBytes(Field::Name, name);
    return record;
}

// A record with left-overs of a longer earlier value after its NAME.
EntryRecord withLeftOvers()
{
    EntryRecord record = entry(QStringLiteral("ALEXANDRA"), QStringLiteral("NORD"));
    // The shorter value sets the length to 2 while the rest of ALEXANDRA stays behind it. A copy
    // that rebuilt the record from its texts would lose those bytes, so this record shows whether
    // records are copied raw.
    record.setText(Field::Name, QStringLiteral("AL"));
    return record;
}

// What a caught failure looked like, so each case can state it in one line.
struct Outcome
{
    bool thrown = false;
    // True only together with thrown. It marks a failure in the opening steps: opening the current
    // file, creating the temporary one and the first seek. Failures after those steps arrive as a
    // plain IoError.
    bool groupFailed = false;
    QString message;
};

// Runs the compaction with the default temporary name and turns its two kinds of I/O failure into
// a value. Without a failure the outcome keeps its defaults, including an empty message. Other
// exceptions pass through to the test.
Outcome compact(const QString &fileName = kFile)
{
    Outcome outcome;
    try {
        compactDirectoryFile(fileName);
    } catch (const io::GroupFailed &failure) {
        // GroupFailed is caught ahead of IoError, so that it is still told apart if it is also an
        // IoError.
        outcome = {true, true, failure.message()};
    } catch (const io::IoError &failure) {
        outcome = {true, false, failure.message()};
    }
    return outcome;
}

} // namespace

// The class is declared in a .cpp file, so the moc output has to be included at the end for
// Q_OBJECT and the slots to work. Qt Test pairs each function with the one of the same name ending
// in _data and runs it once per row.
class TestCompaction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so an I/O code left behind
    // by one case is reported before the next one starts.
    void init() { QCOMPARE(io::pending(), 0); }

    void onlyTheFlagTAsksForIt_data();
    void onlyTheFlagTAsksForIt();
    void keepsNamedRecordsInOrder_data();
    void keepsNamedRecordsInOrder();
    void twoCompactionsInARow_data();
    void twoCompactionsInARow();
    void partialTrailingRecordLeavesTheFileUntouched_data();
    void partialTrailingRecordLeavesTheFileUntouched();
    void failureAtEachStepLeavesTheFileWhole_data();
    void failureAtEachStepLeavesTheFileWhole();
    void failedCleanupDoesNotHideTheFirstError();
    void everyFailingHostCallLeavesTheOldFileOrTheNew();
    void aWriteCutAnywhereLeavesTheOldFile();
    void fileThatCannotBeOpened_data();
    void fileThatCannotBeOpened();
    void fileHeldByAnotherCopyIsUntouched();
    void aFileHeldBrieflyIsWaitedFor();
    void currentFileNamedLikeTheTemporaryFile();
    void existingTemporaryFileIsEmptiedAndGone();
    void temporaryFileAnotherCopyIsWritingIsLeftAlone();
    void keepsThePermissions_data();
    void keepsThePermissions();
    void temporaryFileBesideAFileElsewhere();
};

// The flag must be exactly one capital T. The rows cover a different case, a trailing blank and a
// repeated letter, which a trimmed, case-insensitive or prefix comparison would let through.
void TestCompaction::onlyTheFlagTAsksForIt_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("T") << QStringLiteral("T") << true;
    QTest::newRow("start text") << QStringLiteral("Edit2") << false;
    QTest::newRow("lower-case t") << QStringLiteral("t") << false;
    QTest::newRow("T with a blank") << QStringLiteral("T ") << false;
    QTest::newRow("TT") << QStringLiteral("TT") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestCompaction::onlyTheFlagTAsksForIt()
{
    QFETCH(QString, flag);
    QFETCH(bool, wanted);
    QCOMPARE(compactionWanted(flag), wanted);
}

void TestCompaction::keepsNamedRecordsInOrder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The three named records fill different fields, and one has characters outside ASCII, so a
    // swapped, shortened or re-encoded field shows up in the byte comparison.
    const EntryRecord anna = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"), QStringLiteral("1"));
    const EntryRecord bert = entry(QStringLiteral("BERT"), QStringLiteral("ALM"), {}, QStringLiteral("2"));
    const EntryRecord cleo = entry(QStringLiteral("Cléo €"), QStringLiteral("ÆBLE"), {}, {}, QStringLiteral("x"));
    const EntryRecord blank = blankAfter(entry(QStringLiteral("OLD"), QStringLiteral("GONE")));
    const EntryRecord spaces = withName("    ");
    // The bytes are tab, 0x01, 0x1f and two spaces, none above 0x20. A NAME made only of such
    // bytes counts as nameless.
    const EntryRecord controls = withName("\t\x01\x1f \x20");
    const EntryRecord emptyName = withName("");
    const EntryRecord padded = withName("  ANNA  MARIA ");
    EntryRecord overlong = withName("LONGNAME");
    // Overwrites the first byte of the record, the length byte of NAME, with 0xc8, so it claims
    // 200 bytes instead of the 8 of LONGNAME. The record must still count as named and be copied
    // with that byte unchanged.
    overlong = EntryRecord::fromRaw(QByteArray(overlong.raw(), EntryRecord::kSize).replace(0, 1, "\xc8"));

    // No record is read here, so the two blanks are default records instead of copies of a last
    // one. Blanks come in pairs: with fewer than two named records two are appended, giving 2
    // records for none kept and 3 for one kept; from two kept on there are none.
    QTest::newRow("empty file") << QByteArray() << bytesOf({EntryRecord(), EntryRecord()});
    QTest::newRow("all nameless") << bytesOf({spaces, blank, emptyName})
                                  << bytesOf({blankAfter(emptyName), blankAfter(emptyName)});
    QTest::newRow("one named record ends as three")
        << bytesOf({anna}) << bytesOf({anna, blankAfter(anna), blankAfter(anna)});
    // The last record read is the nameless one, so the blanks are made from it and not from anna,
    // the last one written.
    QTest::newRow("one named among nameless")
        << bytesOf({blank, anna, spaces}) << bytesOf({anna, blankAfter(spaces), blankAfter(spaces)});
    QTest::newRow("two named records stay as they are") << bytesOf({anna, bert}) << bytesOf({anna, bert});
    QTest::newRow("order kept, blanks gone")
        << bytesOf({blank, anna, blank, bert, emptyName, cleo, blank}) << bytesOf({anna, bert, cleo});
    QTest::newRow("NAME of spaces with other fields set") << bytesOf({anna, spaces, bert}) << bytesOf({anna, bert});
    QTest::newRow("NAME of control bytes") << bytesOf({controls, anna, bert}) << bytesOf({anna, bert});
    QTest::newRow("inner and outer spaces kept unaltered")
        << bytesOf({padded, spaces, anna}) << bytesOf({padded, anna});
    QTest::newRow("left-overs after a value kept")
        << bytesOf({withLeftOvers(), blank, anna}) << bytesOf({withLeftOvers(), anna});
    QTest::newRow("length byte above capacity kept") << bytesOf({overlong, anna}) << bytesOf({overlong, anna});
}

void TestCompaction::keepsNamedRecordsInOrder()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempWorkDir dir;
    dir.writeFile(kFile, before);

    const Outcome outcome = compact();

    QVERIFY2(!outcome.thrown, qPrintable(outcome.message));
    QCOMPARE(dir.readFile(kFile), after);
    // No temporary file is left; what the history beside the file holds is tested with the history.
    QStringList left = dir.fileNames();
    // Rows that drop a record with filled fields leave a history, rows that drop only blanks do
    // not. Removing the name from the list lets one comparison serve both.
    left.removeAll(kHistory);
    QCOMPARE(left, QStringList{kFile});
    QCOMPARE(io::pending(), 0);
}

void TestCompaction::twoCompactionsInARow_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("names");

    const EntryRecord anna = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    const EntryRecord bert = entry(QStringLiteral("BERT"), QStringLiteral("ALM"));
    const EntryRecord blank = blankAfter(bert);
    // The first run gives anna and two blanks made from anna. The second reads a blank last, and
    // clearing its lengths again changes nothing, so it writes the same three records.
    QTest::newRow("one named record") << bytesOf(
        {blank, anna}) << QStringList{QStringLiteral("ANNA/BERG"), QStringLiteral("/"), QStringLiteral("/")};
    QTest::newRow("only nameless") << bytesOf({blank}) << QStringList{QStringLiteral("/"), QStringLiteral("/")};
    QTest::newRow("two named") << bytesOf({anna, blank, bert})
                               << QStringList{QStringLiteral("ANNA/BERG"), QStringLiteral("BERT/ALM")};
}

void TestCompaction::twoCompactionsInARow()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    TempWorkDir dir;
    dir.writeFile(kFile, before);

    QVERIFY(!compact().thrown);
    const QByteArray first = dir.readFile(kFile);
    QCOMPARE(namesOf(readDirectoryFile(kFile)), names);
    QVERIFY(!compact().thrown);

    // The blanks of the first run are nameless, so the second drops them and
    // adds two alike.
    QCOMPARE(dir.readFile(kFile), first);
    // The rows drop only records whose lengths are all 0. These hold nothing worth keeping, so no
    // history file appears even after two runs.
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

void TestCompaction::partialTrailingRecordLeavesTheFileUntouched_data()
{
    // The rows place the cut after whole records, and in a file with no whole record at all. The
    // file has already been opened by then, so the test expects a plain failure and not a failed
    // group.
    QTest::addColumn<QByteArray>("content");
    const QByteArray records = bytesOf({entry(QStringLiteral("ANNA")), withName(""), entry(QStringLiteral("BERT"))});
    QTest::newRow("one byte after the records") << records + QByteArray(1, 'x');
    QTest::newRow("134 bytes after the records") << records + QByteArray(134, '\x05');
    QTest::newRow("only a partial record") << QByteArray(60, 'A');
}

void TestCompaction::partialTrailingRecordLeavesTheFileUntouched()
{
    QFETCH(QByteArray, content);
    TempWorkDir dir;
    dir.writeFile(kFile, content);

    const Outcome outcome = compact();

    QVERIFY(outcome.thrown);
    QVERIFY(!outcome.groupFailed);
    QCOMPARE(outcome.message, QStringLiteral("Read beyond end of file."));
    QCOMPARE(dir.readFile(kFile), content);
    QCOMPARE(dir.fileNames(), QStringList{kFile});
    QCOMPARE(io::pending(), 0);
}

void TestCompaction::failureAtEachStepLeavesTheFileWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    // The operation travels as an int, a type Qt Test columns already know, and is cast back to
    // FileOp in the test. A column of the enum itself would need its metatype declared.
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("groupFailed");

    const EntryRecord anna = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    const EntryRecord bert = entry(QStringLiteral("BERT"), QStringLiteral("ALM"));
    // Three records, two kept: every step of the copy runs, more than once.
    const QByteArray several = bytesOf({anna, withName(" "), bert});
    // One record kept: the two blank records are appended too.
    const QByteArray single = bytesOf({anna});

    struct Step
    {
        const char *name;
        FileOp op;
        // The number of calls of this operation that succeed before one fails. The values follow
        // the order of the compaction's calls, so adding, removing or moving a file operation
        // there means counting again here.
        int skip;
        bool group;
        QByteArray content;
    };
    // With several, the end is tested before each of three reads and once more after them, so skip
    // 3 hits the last test. With single, write 0 is anna and writes 1 and 2 are the blanks. Seek 0
    // positions the current file, and seeks 1 to 3 place the three records in the temporary file.
    // The current file is closed first, then the temporary one, then comes the replacement.
    const Step steps[] = {
        {"open the current file", FileOp::Open, 0, true, several},
        {"create the temporary file", FileOp::Create, 0, true, several},
        {"seek the current file to 0", FileOp::Seek, 0, true, several},
        {"first at end", FileOp::AtEnd, 0, false, several},
        {"last at end", FileOp::AtEnd, 3, false, several},
        {"first read", FileOp::Read, 0, false, several},
        {"read after a nameless record", FileOp::Read, 2, false, several},
        {"first record count", FileOp::RecordCount, 0, false, several},
        {"second record count", FileOp::RecordCount, 1, false, several},
        {"first seek of the temporary file", FileOp::Seek, 1, false, several},
        {"first write", FileOp::Write, 0, false, several},
        {"second write", FileOp::Write, 1, false, several},
        {"first blank record", FileOp::Write, 1, false, single},
        {"second blank record", FileOp::Write, 2, false, single},
        {"seek for the second blank record", FileOp::Seek, 3, false, single},
        {"flush", FileOp::Flush, 0, false, several},
        {"close the current file", FileOp::Close, 0, false, several},
        {"close the temporary file", FileOp::Close, 1, false, several},
        {"replace", FileOp::Replace, 0, false, several},
    };
    const int codes[] = {io::code::FileNotFound, io::code::AccessDenied, io::code::ReadBeyondEnd, io::code::DiskFull,
        io::code::NotOpen, 1028};
    // Crosses 19 steps with 6 codes into 114 rows. The result must not depend on the code: even
    // FileNotFound from a write or ReadBeyondEnd from a close has to be reported as it is.
    for (const Step &step : steps) {
        for (const int code : codes) {
            QTest::addRow("%s, code %d", step.name, code)
                << step.content << int(step.op) << code << step.skip << step.group;
        }
    }
}

void TestCompaction::failureAtEachStepLeavesTheFileWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(int, op);
    QFETCH(int, code);
    QFETCH(int, skip);
    QFETCH(bool, groupFailed);
    TempWorkDir dir;
    // The variable shares its name with the namespace, yet faults::inject still compiles, because
    // the lookup of a name before :: ignores variables.
    FaultScope faults;
    dir.writeFile(kFile, content);
    // Set after the test file is written, so the skipped calls are counted from the compaction's
    // own first call.
    faults::inject(FileOp(op), code, skip);

    const Outcome outcome = compact();

    QVERIFY(outcome.thrown);
    QCOMPARE(outcome.groupFailed, groupFailed);
    QCOMPARE(outcome.message, io::errorText(code) + QLatin1Char('.'));
    QCOMPARE(dir.readFile(kFile), content);
    QCOMPARE(dir.fileNames(), QStringList{kFile});
    QCOMPARE(io::pending(), 0);

    // Nothing stays open or locked: the next close compacts.
    QCOMPARE(faults::take(FileOp(op)), 0);
    QVERIFY(!compact().thrown);
    // Both contents pass this: several leaves its two named records, and single leaves one named
    // record and two blanks.
    QVERIFY(dir.readFile(kFile).size() >= 2 * EntryRecord::kSize);
}

void TestCompaction::failedCleanupDoesNotHideTheFirstError()
{
    TempWorkDir dir;
    FaultScope faults;
    const QByteArray content = bytesOf({entry(QStringLiteral("ANNA"))});
    dir.writeFile(kFile, content);
    // Two faults are set. The read fails first and starts the cleanup, where erasing fails as
    // well. The caller must see the read error, since it tells why the compaction stopped. The
    // directory listing is not compared here, because a failed erase can leave the temporary file.
    faults::inject(FileOp::Read, io::code::ReadBeyondEnd);
    faults::inject(FileOp::Erase, io::code::AccessDenied);

    const Outcome outcome = compact();

    QCOMPARE(outcome.message, QStringLiteral("Read beyond end of file."));
    QCOMPARE(dir.readFile(kFile), content);
    QCOMPARE(io::pending(), 0);
}

void TestCompaction::everyFailingHostCallLeavesTheOldFileOrTheNew()
{
    TempWorkDir dir;
    const QByteArray before
        = bytesOf({entry(QStringLiteral("ANNA")), withName(" "), entry(QStringLiteral("BERT")), withName("")});
    dir.writeFile(kFile, before);
    QVERIFY(!compact().thrown);
    // A run without faults supplies the expected new content, so the loops below accept exactly
    // two states of the file, before or after.
    const QByteArray after = dir.readFile(kFile);
    for (int call = 0; call < int(HostCall::Count); ++call) {
        // Moves the fault one call further each round until a run ends without reaching it. If a
        // host call is made 3 times, skips 0, 1 and 2 fire, and skip 3 does not and ends the loop.
        // The number of calls therefore need not be known here, and the run without a fault is
        // checked as well.
        for (int skip = 0;; ++skip) {
            dir.writeFile(kFile, before);
            // Each run starts alike, or the count of calls would change with what the last one left.
            QFile::remove(kHistory);
            FaultScope faults;
            faults::injectHost(HostCall(call), EIO, skip);
            const Outcome outcome = compact();
            const bool fired = faults::takeHost(HostCall(call)) == 0;
            // These rounds are loops and not data rows, so Qt Test cannot name the failing one.
            // This text does it in the messages.
            const QString where = QStringLiteral("call %1, skip %2").arg(call).arg(skip);
            if (outcome.thrown) {
                QVERIFY2(outcome.message == QStringLiteral("I/O error 1005."), qPrintable(where));
                QVERIFY2(dir.readFile(kFile) == before, qPrintable(where));
            } else {
                // A fault may fire without the compaction failing. In that case the new content
                // must be complete.
                QVERIFY2(dir.readFile(kFile) == after, qPrintable(where));
            }
            // A failed tested group may leave the temporary file it could not empty.
            QStringList left = dir.fileNames();
            // Only kFile and kHistory are reset at the start of a round, so a temporary file left
            // here is still present when the next compaction starts.
            if (outcome.groupFailed)
                left.removeAll(kTemporary);
            // The history holds the dropped records once they are gone, and only then.
            const QStringList expected = outcome.thrown ? QStringList{kFile} : QStringList{kHistory, kFile};
            QVERIFY2(left == expected, qPrintable(where));
            QCOMPARE(io::pending(), 0);
            if (!fired)
                break;
        }
    }
}

void TestCompaction::aWriteCutAnywhereLeavesTheOldFile()
{
    TempWorkDir dir;
    const QByteArray before = bytesOf({entry(QStringLiteral("ANNA")), withName(""), entry(QStringLiteral("BERT"))});
    // Two records are kept, so the copy needs 2 * kSize bytes and every smaller limit stops it
    // short. Steps of 7 put cuts inside the records as well as at the very start, without trying
    // each byte.
    for (qint64 limit = 0; limit < 2 * EntryRecord::kSize; limit += 7) {
        dir.writeFile(kFile, before);
        FaultScope faults;
        faults::stopWritesAfter(limit);
        const Outcome outcome = compact();
        QVERIFY(outcome.thrown);
        QCOMPARE(outcome.message, QStringLiteral("Disk full."));
        QCOMPARE(dir.readFile(kFile), before);
        QCOMPARE(dir.fileNames(), QStringList{kFile});
    }
}

void TestCompaction::fileThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    // The listing checked at the end holds only the folder, so a current file that cannot be
    // opened must leave no temporary file behind.
    QTest::newRow("missing") << QStringLiteral("missing.tkr") << QStringLiteral("File not found.");
    QTest::newRow("no usable name") << QString() << QStringLiteral("File not found.");
    QTest::newRow("a directory") << QStringLiteral("folder") << QStringLiteral("File access denied.");
}

void TestCompaction::fileThatCannotBeOpened()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("folder"));

    const Outcome outcome = compact(fileName);

    QVERIFY(outcome.groupFailed);
    QCOMPARE(outcome.message, message);
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("folder")});
}

void TestCompaction::fileHeldByAnotherCopyIsUntouched()
{
    TempWorkDir dir;
    const QByteArray content = bytesOf({entry(QStringLiteral("ANNA")), withName("")});
    dir.writeFile(kFile, content);
    DirectoryFile otherCopy(kFile);
    otherCopy.openExisting();
    QVERIFY(otherCopy.isOpen());
    FaultScope faults;
    int waitedMs = 0;
    // Adds up the waits instead of sleeping, which keeps the test quick and lets it check that the
    // compaction gives up after exactly kLockPatienceMs.
    faults::replaceWaits([&waitedMs](int ms) { waitedMs += ms; });

    const Outcome outcome = compact();

    QVERIFY(outcome.groupFailed);
    QCOMPARE(outcome.message, QStringLiteral("File access denied."));
    QCOMPARE(waitedMs, DirectoryFile::kLockPatienceMs);
    QCOMPARE(dir.readFile(kFile), content);
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

// Another copy that lets go of the file within the wait: the compaction goes ahead.
void TestCompaction::aFileHeldBrieflyIsWaitedFor()
{
    TempWorkDir dir;
    dir.writeFile(kFile, bytesOf({entry(QStringLiteral("ANNA")), withName(""), entry(QStringLiteral("BO"))}));
    DirectoryFile otherCopy(kFile);
    otherCopy.openExisting();
    FaultScope faults;
    int waitedMs = 0;
    faults::replaceWaits([&waitedMs](int ms) { waitedMs += ms; });
    // The other handle is released just before a later Lock call, not after a time, so the result
    // does not depend on the machine's speed. The hook is set after otherCopy has opened the file,
    // so that opening does not count towards the 3.
    faults::runBefore(
        HostCall::Lock, [&otherCopy] { otherCopy.close(); }, 3);

    const Outcome outcome = compact();

    QVERIFY(!outcome.groupFailed);
    QCOMPARE(outcome.message, QString());
    // Above 0 proves that the file was found held at least once; below the limit proves that the
    // compaction went on as soon as it was free.
    QVERIFY(waitedMs > 0 && waitedMs < DirectoryFile::kLockPatienceMs);
    QCOMPARE(namesOf(readDirectoryFile(kFile)), (QStringList{QStringLiteral("ANNA/"), QStringLiteral("BO/")}));
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

void TestCompaction::currentFileNamedLikeTheTemporaryFile()
{
    TempWorkDir dir;
    const QByteArray content = bytesOf({entry(QStringLiteral("ANNA")), withName("")});
    // Differs from the temporary name only in case. Even where the file system keeps such names
    // apart, the compaction must refuse, as elsewhere both could be one file and creating the
    // temporary one would empty the data.
    dir.writeFile(QStringLiteral("QUIB.DA1"), content);

    const Outcome outcome = compact(QStringLiteral("QUIB.DA1"));

    QVERIFY(outcome.groupFailed);
    QCOMPARE(dir.readFile(QStringLiteral("QUIB.DA1")), content);
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("QUIB.DA1")});
}

void TestCompaction::existingTemporaryFileIsEmptiedAndGone()
{
    TempWorkDir dir;
    const EntryRecord anna = entry(QStringLiteral("ANNA"));
    const EntryRecord bert = entry(QStringLiteral("BERT"));
    dir.writeFile(kFile, bytesOf({anna, withName(""), bert}));
    // Longer than the new copy by two bytes. If the old content were not emptied first, STALE and
    // COPY or the trailing xy would end up in the compacted file.
    dir.writeFile(kTemporary, bytesOf({entry(QStringLiteral("STALE")), entry(QStringLiteral("COPY"))}) + "xy");

    QVERIFY(!compact().thrown);

    QCOMPARE(dir.readFile(kFile), bytesOf({anna, bert}));
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

void TestCompaction::temporaryFileAnotherCopyIsWritingIsLeftAlone()
{
    TempWorkDir dir;
    const QByteArray content = bytesOf({entry(QStringLiteral("ANNA")), withName("")});
    dir.writeFile(kFile, content);
    dir.writeFile(kTemporary, "another copy's compaction, under way");
    DirectoryFile other(kTemporary);
    // Holds the temporary file open as a second running compaction would. The refusal has to come
    // before the file is emptied, which the comparison of its content below proves.
    other.openExisting();

    const Outcome outcome = compact();

    QVERIFY(outcome.groupFailed);
    QCOMPARE(outcome.message, QStringLiteral("File access denied."));
    other.close();
    QCOMPARE(dir.readFile(kTemporary), QByteArray("another copy's compaction, under way"));
    QCOMPARE(dir.readFile(kFile), content);
}

void TestCompaction::keepsThePermissions_data()
{
    QTest::addColumn<int>("mode");
    // The replacement is a new file, so the mode has to be carried over to it. With a usual umask
    // such as 022, a file created with 0666 would end up as 0644, and 0604 gives the group less
    // than others, so default permissions cannot satisfy all rows.
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("everyone may read and write") << 0666;
    QTest::newRow("others may only read") << 0604;
}

void TestCompaction::keepsThePermissions()
{
    QFETCH(int, mode);
    TempWorkDir dir;
    dir.writeFile(kFile, bytesOf({entry(QStringLiteral("ANNA")), withName(""), entry(QStringLiteral("BERT"))}));
    // chmod ignores the umask, so the file gets exactly the mode of the row.
    QCOMPARE(::chmod(qPrintable(kFile), mode_t(mode)), 0);

    QVERIFY(!compact().thrown);

    // The keyword struct is required because stat is also the name of the function called below.
    struct stat st
    {
    };
    QCOMPARE(::stat(qPrintable(kFile), &st), 0);
    // The mask keeps the permission and special bits and removes the file type, which st_mode also
    // holds.
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(readDirectoryFile(kFile).size(), 2);
}

void TestCompaction::temporaryFileBesideAFileElsewhere()
{
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("elsewhere"));
    const QString file = QStringLiteral("elsewhere/") + kFile;
    const EntryRecord anna = entry(QStringLiteral("ANNA"));
    const EntryRecord bert = entry(QStringLiteral("BERT"));
    dir.writeFile(file, bytesOf({withName(""), anna, bert}));

    // Called directly, because compact() takes no temporary name. An exception here is not turned
    // into an outcome and fails the test.
    compactDirectoryFile(file, QStringLiteral("elsewhere/") + kTemporary);

    QCOMPARE(dir.readFile(file), bytesOf({anna, bert}));
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("elsewhere")});
    // QDir::Files without QDir::Hidden leaves out names that start with a dot, so a history file
    // in this folder would not show. The check is about the temporary file.
    QCOMPARE(QDir(QStringLiteral("elsewhere")).entryList(QDir::Files), QStringList{kFile});
}

// Supplies a main function with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCompaction)
#include "test_compaction.moc"
