/*
 * Runs DirectoryFile against real files in a new TempWorkDir per test and checks what each step
 * leaves behind. File operations do not throw: a failure leaves a code in the io status, which
 * take() returns and clears, pending() only looks at, and report() or testGroup() turns into an
 * exception. That status is shared by all file objects, so the tests clear it before they start
 * and often check it once after several calls. Injected faults and replaced waits stand in for
 * conditions that are hard to produce on a real disk.
 */
#include "core/DirectoryFile.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("friends.tkr");

} // namespace

// QtTest calls the private slots itself: a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestDirectoryFile : public QObject
{
    Q_OBJECT

private slots:
    // Called before every test and every table row, so a code left pending by one of them cannot
    // show up in the next.
    void init() { io::take(); }

    void readsRecordsByNumber();
    void writesInPlaceAndAppends();
    void countIgnoresPartialTail();
    void openFailures_data();
    void openFailures();
    void secondOpenIsDenied();
    void operationsOnAClosedFile_data();
    void operationsOnAClosedFile();
    void latestCodeWinsAndSuccessLeavesIt();
    void reportClearsThePendingError();
    void renameNeverReplaces();
    void replaceSwapsInOneStepAndKeepsPermissions();
    void injectedFaultsFailTheChosenCall();
    void errorTexts_data();
    void errorTexts();
};

void TestDirectoryFile::readsRecordsByNumber()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("A"), entry("B"), entry("C")});
    DirectoryFile file(QStringLiteral("FRIENDS.TKR")); // letter case does not matter
    file.openExisting();
    QCOMPARE(io::pending(), 0);
    QCOMPARE(file.recordCount(), 3);
    EntryRecord record;
    // Record numbers start at 0, so 2 is the last of three. Reading it moves the position to the
    // end of the file, which is why atEnd() holds afterwards but not after reading record 0.
    file.seek(2);
    file.read(record);
    QCOMPARE(record.text(Field::Name), QStringLiteral("C"));
    QVERIFY(file.atEnd());
    file.seek(0);
    file.read(record);
    QCOMPARE(record.text(Field::Name), QStringLiteral("A"));
    QVERIFY(!file.atEnd());
    file.close();
    // One check covers the whole sequence, because a later success does not wipe out an earlier
    // failure.
    QCOMPARE(io::take(), 0);
}

void TestDirectoryFile::writesInPlaceAndAppends()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("A"), entry("B")});
    DirectoryFile file(kFile);
    file.openExisting();
    file.seek(1);
    file.write(entry("X"));
    // With two records the count is 2, which is also the number just past the last one; writing
    // there makes the file grow to three.
    file.seek(file.recordCount());
    file.write(entry("Y"));
    QCOMPARE(file.recordCount(), 3);
    file.close();
    QCOMPARE(io::take(), 0);
    QCOMPARE(dir.readFile(kFile), bytesOf({entry("A"), entry("X"), entry("Y")}));
}

void TestDirectoryFile::countIgnoresPartialTail()
{
    TempWorkDir dir;
    // One record of 135 bytes plus 100 stray bytes gives 235, which holds only one whole record.
    writeDirectoryFile(kFile, {entry("A")}, QByteArray(100, 'z'));
    DirectoryFile file(kFile);
    file.openExisting();
    QCOMPARE(file.recordCount(), 1);
    EntryRecord record;
    // Position 1 is byte 135, with 100 bytes still ahead, so atEnd() is false although a read of
    // 135 bytes must fail. A loop over records therefore has to go by recordCount(), not by
    // atEnd() alone.
    file.seek(1);
    QVERIFY(!file.atEnd()); // the tail is there, but it is no record
    file.read(record);
    QCOMPARE(io::take(), io::code::ReadBeyondEnd);
    file.close();
}

void TestDirectoryFile::openFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("code");
    QTest::newRow("missing") << "missing" << io::code::FileNotFound;
    QTest::newRow("read-only") << "readonly" << io::code::AccessDenied;
    QTest::newRow("a directory") << "directory" << io::code::AccessDenied;
    QTest::newRow("missing folder") << "folder" << io::code::FileNotFound;
}

void TestDirectoryFile::openFailures()
{
    QFETCH(QString, setup);
    QFETCH(int, code);
    TempWorkDir dir;
    QString name = kFile;
    if (setup == QLatin1String("readonly")) {
        writeDirectoryFile(kFile, {entry("A")});
        // Without any write bit a file counts as read-only, even for root.
        QFile::setPermissions(kFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (setup == QLatin1String("directory")) {
        QDir().mkdir(kFile);
    } else if (setup == QLatin1String("folder")) {
        // A folder that does not exist gives the same code as a file that does not exist.
        name = QStringLiteral("nowhere/") + kFile;
    }
    DirectoryFile file(name);
    file.openExisting();
    QVERIFY(!file.isOpen());
    QCOMPARE(io::take(), code);
    // Only in the "missing" row may create() succeed. In the other rows the object must stay
    // closed after this second attempt too; the code it leaves is not checked here.
    file.create();
    QVERIFY(!file.isOpen() || setup == QLatin1String("missing"));
}

void TestDirectoryFile::secondOpenIsDenied()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("A")});
    DirectoryFile first(kFile);
    first.openExisting();
    FaultScope faults;
    // Waiting is replaced by a function that returns at once, so time spent waiting for the held
    // file does not slow the test.
    faults::replaceWaits([](int) {});
    DirectoryFile second(kFile);
    second.openExisting();
    QCOMPARE(io::take(), io::code::HeldElsewhere);
    second.create(); // must not empty the file the first copy holds
    QCOMPARE(io::take(), io::code::AccessDenied);
    // 135 bytes is the one record, still whole: the refused create() did not truncate it.
    QCOMPARE(dir.readFile(kFile).size(), 135);
    // Closing the first object gives up its hold, and the second can then be opened in spite of
    // its two earlier failures.
    first.close();
    second.openExisting();
    QCOMPARE(io::take(), 0);
}

void TestDirectoryFile::operationsOnAClosedFile_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    // Writing to a closed file gives AccessDenied, unlike the other operations, which give
    // NotOpen.
    QTest::newRow("seek") << "seek" << io::code::NotOpen;
    QTest::newRow("read") << "read" << io::code::NotOpen;
    QTest::newRow("write") << "write" << io::code::AccessDenied;
    QTest::newRow("record count") << "count" << io::code::NotOpen;
    QTest::newRow("at end") << "atEnd" << io::code::NotOpen;
    QTest::newRow("close") << "close" << io::code::NotOpen;
}

void TestDirectoryFile::operationsOnAClosedFile()
{
    QFETCH(QString, operation);
    QFETCH(int, code);
    TempWorkDir dir;
    DirectoryFile file(kFile);
    EntryRecord record;
    // Closed files also have fixed return values: recordCount() gives -1, which no open file can
    // have, and atEnd() gives true, so a loop that runs until the end stops.
    if (operation == QLatin1String("seek"))
        file.seek(0);
    else if (operation == QLatin1String("read"))
        file.read(record);
    else if (operation == QLatin1String("write"))
        file.write(record);
    else if (operation == QLatin1String("count"))
        QCOMPARE(file.recordCount(), -1);
    else if (operation == QLatin1String("atEnd"))
        QVERIFY(file.atEnd());
    else
        file.close();
    QCOMPARE(io::take(), code);
    QVERIFY(!dir.hasFile(kFile));
}

// Because the objects share one code, a failure on one is still pending after successes on
// another. A caller who checks only at the end learns of the last failure, not the first.
void TestDirectoryFile::latestCodeWinsAndSuccessLeavesIt()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("A")});
    DirectoryFile missing(QStringLiteral("none.tkr"));
    missing.openExisting(); // 2
    DirectoryFile file(kFile);
    file.openExisting(); // succeeds: 2 stays
    QCOMPARE(io::pending(), io::code::FileNotFound);
    missing.close(); // 103 replaces it
    QCOMPARE(io::pending(), io::code::NotOpen);
    file.close();
    QCOMPARE(io::pending(), io::code::NotOpen);
}

void TestDirectoryFile::reportClearsThePendingError()
{
    TempWorkDir dir;
    DirectoryFile missing(QStringLiteral("none.tkr"));
    missing.openExisting();
    try {
        io::report();
        QFAIL("a pending error must be reported");
    } catch (const io::IoError &error) {
        QCOMPARE(error.code(), io::code::FileNotFound);
        // The message is the text from errorText() with a full stop added.
        QCOMPARE(error.message(), QStringLiteral("File not found."));
    }
    QCOMPARE(io::pending(), 0);
    io::report(); // nothing pending: no throw
    // This object never opened, so seek() leaves NotOpen for testGroup() to find. Like report(),
    // testGroup() clears the code when it throws.
    missing.seek(0);
    QVERIFY_THROWS_EXCEPTION(io::GroupFailed, io::testGroup());
    QCOMPARE(io::pending(), 0);
}

void TestDirectoryFile::renameNeverReplaces()
{
    TempWorkDir dir;
    writeDirectoryFile(QStringLiteral("a.tkr"), {entry("A")});
    writeDirectoryFile(QStringLiteral("b.tkr"), {entry("B")});
    DirectoryFile file(QStringLiteral("a.tkr"));
    // Names match without regard to letter case, so B.TKR counts as the existing b.tkr and the
    // rename is refused.
    file.rename(QStringLiteral("B.TKR"));
    QCOMPARE(io::take(), io::code::AccessDenied);
    QCOMPARE(dir.readFile(QStringLiteral("b.tkr")), bytesOf({entry("B")}));
    file.rename(QStringLiteral("c.tkr"));
    QCOMPARE(io::take(), 0);
    // The object takes on the new name, so the erase() below removes c.tkr.
    QCOMPARE(file.name(), QStringLiteral("c.tkr"));
    QVERIFY(!dir.hasFile(QStringLiteral("a.tkr")));
    QCOMPARE(dir.readFile(QStringLiteral("c.tkr")), bytesOf({entry("A")}));
    file.erase();
    QCOMPARE(io::take(), 0);
    QVERIFY(!dir.hasFile(QStringLiteral("c.tkr")));
    file.erase();
    QCOMPARE(io::take(), io::code::FileNotFound);
}

void TestDirectoryFile::replaceSwapsInOneStepAndKeepsPermissions()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("OLD")});
    // Owner-only rights differ from what a newly created file commonly gets, so the last check can
    // tell whether the old file's rights were carried over.
    QFile::setPermissions(kFile, QFile::ReadOwner | QFile::WriteOwner);
    DirectoryFile temporary(QStringLiteral("quib.da1"));
    temporary.create();
    temporary.write(entry("NEW"));
    // The new contents are flushed and the file closed before it takes the target's name.
    temporary.flush();
    temporary.close();
    temporary.replace(kFile);
    QCOMPARE(io::take(), 0);
    QVERIFY(!dir.hasFile(QStringLiteral("quib.da1")));
    QCOMPARE(dir.readFile(kFile), bytesOf({entry("NEW")}));
    // Qt also reports separate bits, 0x0700, for the user running the test. The mask leaves those
    // out and keeps owner, group and other.
    const auto ownerGroupOther = QFile::Permissions(0x7077);
    QCOMPARE(QFile::permissions(kFile) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
}

void TestDirectoryFile::injectedFaultsFailTheChosenCall()
{
    TempWorkDir dir;
    FaultScope faults;
    writeDirectoryFile(kFile, {entry("A"), entry("B")});
    // The last argument is the number of calls to let through: with 1, the first read works and
    // the second fails.
    faults::inject(FileOp::Read, io::code::DiskFull, 1);
    DirectoryFile file(kFile);
    file.openExisting();
    EntryRecord record;
    file.read(record);
    QCOMPARE(io::take(), 0);
    file.read(record);
    QCOMPARE(io::take(), io::code::DiskFull);
    QCOMPARE(record.text(Field::Name), QStringLiteral("A")); // the failed read changed nothing
    // The failed read did not move the position either, so this one still gets record 1, "B".
    file.read(record);
    QCOMPARE(io::take(), 0); // a fault fires once
    QCOMPARE(record.text(Field::Name), QStringLiteral("B"));
    file.close();
}

void TestDirectoryFile::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Plain numbers are used instead of the named constants, so a changed constant cannot change
    // the expected texts with it. Codes without a text of their own, such as 103 and 1005, show
    // their number.
    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("103") << 103 << "I/O error 103";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    QTest::newRow("other") << 1005 << "I/O error 1005";
}

void TestDirectoryFile::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(io::errorText(code), text);
}

// The .moc include below has to stay: the Q_OBJECT class is defined in this source file, so its
// generated code must be compiled here.
QTEST_GUILESS_MAIN(TestDirectoryFile)
#include "test_directoryfile.moc"
