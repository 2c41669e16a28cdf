/*
 * Tests the file commands in two groups. The name helpers turn strings into strings and are
 * checked from data tables without touching the disk. Making a new file and copying the current
 * one run on real files in a TempWorkDir, where the tests compare contents and the whole list of
 * file names, so a stray temporary file shows up as well. Failures are injected after the starting
 * files are written, and the files must then be as they were before the command.
 */
#include "core/FileCommands.h"
#include "core/Startup.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void newFileNameIsTheTrimmedNameAndTheExtension_data();
    void newFileNameIsTheTrimmedNameAndTheExtension();
    void listedFileFullNameJoinsDirectoryAndName_data();
    void listedFileFullNameJoinsDirectoryAndName();
    void openedFileBaseNameComesFromTheFilesOwnName_data();
    void openedFileBaseNameComesFromTheFilesOwnName();

    void newFileTakesOverTheSampleFile_data();
    void newFileTakesOverTheSampleFile();
    void newFileWithoutASampleFileHoldsTheSampleEntry();
    void newFileNamingTheSampleFileLeavesItAsItIs();
    void failedNewFileLeavesEveryFileAsItWas();

    void copyMakesAWholeCopy_data();
    void copyMakesAWholeCopy();
    void copyOntoTheCurrentFileChangesNothing();
    void failedCopyLeavesTheTargetAsItWas_data();
    void failedCopyLeavesTheTargetAsItWas();
};

void TestFileCommands::newFileNameIsTheTrimmedNameAndTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "FRIENDS"
                           << "tkr"
                           << "FRIENDS.tkr";
    QTest::newRow("blanks at both ends") << "  FRIENDS     "
                                         << "tkr"
                                         << "FRIENDS.tkr";
    // Trimming touches the ends alone; the two blanks in the middle belong to the name.
    QTest::newRow("inner blanks stay") << "AB  CD      "
                                       << "tkr"
                                       << "AB  CD.tkr";
    QTest::newRow("case kept") << "Friends"
                               << "tkr"
                               << "Friends.tkr";
    // When nothing is left after trimming, the result is empty and not a bare ".tkr".
    QTest::newRow("only blanks") << "            "
                                 << "tkr"
                                 << "";
    QTest::newRow("nothing") << ""
                             << "tkr"
                             << "";
    // The limit covers the whole result: 12 characters of name, the dot and 37 of the 45
    // characters of the extension make 50.
    QTest::newRow("cut to 50") << "ABCDEFGHIJKL" << QString(45, u'x')
                               << QStringLiteral("ABCDEFGHIJKL.") + QString(37, u'x');
    // The extension is added as given, with its own dot kept.
    QTest::newRow("extension with a dot") << "A"
                                          << "b.c"
                                          << "A.b.c";
}

void TestFileCommands::newFileNameIsTheTrimmedNameAndTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(newFileName(typed, extension), expected);
}

void TestFileCommands::listedFileFullNameJoinsDirectoryAndName_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("directory") << "/data"
                               << "FRIENDS.TKR"
                               << "/data/FRIENDS.TKR";
    // A directory that ends in a slash gets no second one.
    QTest::newRow("directory ending in a slash") << "/"
                                                 << "FRIENDS.TKR"
                                                 << "/FRIENDS.TKR";
    // Without a file name the result is empty, so a directory is not mistaken for a chosen file.
    QTest::newRow("nothing selected") << "/data"
                                      << ""
                                      << "";
}

void TestFileCommands::listedFileFullNameJoinsDirectoryAndName()
{
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(listedFileFullName(directory, fileName), expected);
}

void TestFileCommands::openedFileBaseNameComesFromTheFilesOwnName_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file in a folder") << "/data/FRIENDS.TKR"
                                      << "FRIENDS";
    // The base name ends at the first dot, not the last: "A.B.TKR" gives "A".
    QTest::newRow("several dots") << "/data/A.B.TKR"
                                  << "A";
    // Dots in folder names do not count, as the folders are taken off before the dot is looked
    // for.
    QTest::newRow("dotted folder") << "/home/my.files/FRIENDS.tkr"
                                   << "FRIENDS";
    // The file's own name starts after 57 characters of path, so cutting the full name to 50 first
    // would lose it.
    QTest::newRow("long path") << QStringLiteral(
        "/a/folder/with/a/rather/long/name/beyond/fifty/characters/FRIENDS.tkr")
                               << "FRIENDS";
    // Without a dot there is no base name at all; the result is empty and not "FRIENDS".
    QTest::newRow("no dot") << "/data/FRIENDS"
                            << "";
    QTest::newRow("bare name") << "FRIENDS.tkr"
                               << "FRIENDS";
}

void TestFileCommands::openedFileBaseNameComesFromTheFilesOwnName()
{
    QFETCH(QString, fullName);
    QFETCH(QString, expected);
    QCOMPARE(openedFileBaseName(fullName), expected);
}

void TestFileCommands::newFileTakesOverTheSampleFile_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new name") << false;
    QTest::newRow("existing name is replaced") << true;
}

void TestFileCommands::newFileTakesOverTheSampleFile()
{
    QFETCH(bool, targetExists);
    TempWorkDir dir;
    // The entry differs from the ones in the old target, so the names read back tell which file
    // the content came from.
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("SAMPLE", "ENTRY")});
    // Two records against the sample's one: a target that was overwritten without being shortened
    // would show a second record.
    if (targetExists)
        writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("OLD"), entry("OLDER")});

    makeNewFile(QStringLiteral("FRIENDS.tkr"), QStringLiteral("tkr"));

    // The sample file is moved, not copied: its entry appears under the new name and karvo.tkr is
    // gone.
    QVERIFY(!dir.hasFile(QStringLiteral("karvo.tkr")));
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("FRIENDS.tkr"))), QStringList{QStringLiteral("SAMPLE/ENTRY")});
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("FRIENDS.tkr")});
}

void TestFileCommands::newFileWithoutASampleFileHoldsTheSampleEntry()
{
    TempWorkDir dir;
    makeNewFile(QStringLiteral("OTHERS.tkr"), QStringLiteral("tkr"));
    // With no karvo.tkr to take over, the new file gets the built-in sample entry and is exactly
    // one record long.
    QCOMPARE(readDirectoryFile(QStringLiteral("OTHERS.tkr")), QList<EntryRecord>{sampleEntry()});
    QCOMPARE(dir.readFile(QStringLiteral("OTHERS.tkr")).size(), EntryRecord::kSize);
}

void TestFileCommands::newFileNamingTheSampleFileLeavesItAsItIs()
{
    TempWorkDir dir;
    // Two records that differ from the built-in sample entry, so either a move or a fresh start
    // would change the bytes.
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("SAMPLE", "ENTRY"), entry("MORE")});
    const QByteArray before = dir.readFile(QStringLiteral("karvo.tkr"));
    // The name differs from karvo.tkr in case alone and has to be taken as the same file.
    // Otherwise the command would move the file onto itself or leave it under another spelling.
    makeNewFile(QStringLiteral("KARVO.tkr"), QStringLiteral("tkr"));
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("karvo.tkr")});
    QCOMPARE(dir.readFile(QStringLiteral("karvo.tkr")), before);
}

void TestFileCommands::failedNewFileLeavesEveryFileAsItWas()
{
    TempWorkDir dir;
    FaultScope faults;
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("SAMPLE")});
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("OLD")});
    // Set after both files are written, so the fault meets the command and not the preparation.
    faults::inject(FileOp::Replace, io::code::AccessDenied);
    try {
        makeNewFile(QStringLiteral("FRIENDS.tkr"), QStringLiteral("tkr"));
        QFAIL("the failure was not reported");
    } catch (const io::IoError &failure) {
        QCOMPARE(failure.code(), io::code::AccessDenied);
    }
    // Neither side may be lost when the replace step fails: the sample keeps its name and the old
    // target its content. namesOf puts a slash between name and surname, so an entry without a
    // surname ends in one.
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("karvo.tkr"))), QStringList{QStringLiteral("SAMPLE/")});
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("FRIENDS.tkr"))), QStringList{QStringLiteral("OLD/")});
}

void TestFileCommands::copyMakesAWholeCopy_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new name") << false;
    QTest::newRow("existing name is replaced") << true;
}

void TestFileCommands::copyMakesAWholeCopy()
{
    QFETCH(bool, targetExists);
    TempWorkDir dir;
    // Nameless records and a partial tail travel too: the copy is of the file as it is on disk.
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("ANNA"), entry(""), entry("   ", "BERG")}, "tail");
    if (targetExists)
        writeDirectoryFile(QStringLiteral("COPY.tkr"), {entry("OLD")});
    // Read back from disk, so the comparison covers the nameless records and the tail byte for
    // byte.
    const QByteArray original = dir.readFile(QStringLiteral("karvo.tkr"));

    // The source is given by its full path and the target by a bare name, which is taken in the
    // working directory.
    copyCurrentFile(dir.filePath(QStringLiteral("karvo.tkr")), QStringLiteral("COPY.tkr"));

    QCOMPARE(dir.readFile(QStringLiteral("COPY.tkr")), original);
    QCOMPARE(dir.readFile(QStringLiteral("karvo.tkr")), original);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(dir.fileNames(), (QStringList{QStringLiteral("COPY.tkr"), QStringLiteral("karvo.tkr")}));
}

void TestFileCommands::copyOntoTheCurrentFileChangesNothing()
{
    TempWorkDir dir;
    writeDirectoryFile(QStringLiteral("FRIENDS.tkr"), {entry("ANNA"), entry("")});
    const QByteArray before = dir.readFile(QStringLiteral("FRIENDS.tkr"));
    FaultScope faults;
    // Any save would fail: nothing may be written at all.
    faults::injectHost(HostCall::Open, EACCES);
    // Full path against bare name, and capitals against small letters: both spellings mean the
    // current file, and the copy has to see that before it opens anything for writing.
    copyCurrentFile(dir.filePath(QStringLiteral("FRIENDS.tkr")), QStringLiteral("friends.tkr"));
    QCOMPARE(dir.readFile(QStringLiteral("FRIENDS.tkr")), before);
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("FRIENDS.tkr")});
}

// Each row names the host call that fails, the errno it fails with and the code the command must
// report. EACCES becomes AccessDenied whether it comes from opening or renaming, and ENOSPC
// becomes DiskFull. The call is stored as an int and cast back to HostCall in the test.
void TestFileCommands::failedCopyLeavesTheTargetAsItWas_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::newRow("refused") << int(HostCall::Open) << EACCES << io::code::AccessDenied;
    QTest::newRow("disk full while writing") << int(HostCall::Write) << ENOSPC << io::code::DiskFull;
    QTest::newRow("rename over the target") << int(HostCall::Rename) << EACCES << io::code::AccessDenied;
}

void TestFileCommands::failedCopyLeavesTheTargetAsItWas()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(int, code);
    TempWorkDir dir;
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("ANNA")});
    writeDirectoryFile(QStringLiteral("COPY.tkr"), {entry("OLD")});
    FaultScope faults;
    faults::injectHost(HostCall(call), error);
    try {
        copyCurrentFile(QStringLiteral("karvo.tkr"), QStringLiteral("COPY.tkr"));
        QFAIL("the failure was not reported");
    } catch (const io::IoError &failure) {
        QCOMPARE(failure.code(), code);
    }
    // The old target must survive even a failure in the middle of writing, so the new content
    // cannot be written straight into it.
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("COPY.tkr"))), QStringList{QStringLiteral("OLD/")});
    // Two names and no third: a partly written temporary file has to be removed on failure.
    QCOMPARE(dir.fileNames(), (QStringList{QStringLiteral("COPY.tkr"), QStringLiteral("karvo.tkr")}));
}

QTEST_GUILESS_MAIN(TestFileCommands)
#include "test_filecommands.moc"
