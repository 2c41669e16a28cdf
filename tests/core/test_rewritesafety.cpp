/*
 * Puts the rewriting of a directory file through hostile surroundings: planted links, a linked
 * directory file, names that lead to no regular file, and a run killed partway. Each test lays its
 * files in a temporary working directory, runs the compaction (or the writing of the sample file)
 * and then compares both the entries and the exact list of names left. Most cases run twice, with
 * an unnamed new file and with one made under its name at once, the second brought about by a
 * fault injected into the host's open. Setup comes before the injection, since the fault counts
 * opens.
 */
#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "core/Startup.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
const QString kTemporary = QStringLiteral("quib.da1");
// The deleted entries the compaction drops go beside the file that held them.
const QString kHistory = QStringLiteral(".anna.tkr.history");
const QByteArray kVictim("bytes of a file outside, which nothing may touch\n");

// The middle entry has an empty name and is the one a compaction drops. A file still holding three
// entries was therefore not rewritten, and one holding ANNA and BO was.
QList<EntryRecord> withNameless() { return {entry("ANNA", "BERG"), entry("", "GONE"), entry("BO", "EK")}; }

// A file outside the working directory, where a link planted in it points.
class Victim
{
public:
    Victim()
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(kVictim);
    }
    QString path() const { return m_dir.filePath(QStringLiteral("victim")); }
    QByteArray bytes() const
    {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};

bool isLink(const QString &name) { return QFileInfo(name).isSymLink(); }

// O_TMPFILE refused, as on a file system without it: the new file is made
// under its name at once. The open before it is that of the current file.
void withoutUnnamedFiles() { faults::injectHost(HostCall::Open, EOPNOTSUPP, 1); }

// An empty string means that the compaction went through, so callers compare with QString(). Only
// an IoError is turned into its message; an exception of another type leaves the function and
// fails the test.
QString compactionFailure(const QString &temporaryName = kTemporary)
{
    try {
        compactDirectoryFile(kFile, temporaryName);
    } catch (const io::IoError &failure) {
        return failure.message();
    }
    return {};
}

} // namespace

// Every file the program makes is made afresh: a link planted under its name
// (in a folder others may write to) is never followed, and a linked
// directory file is rewritten where it really lies.
class TestRewriteSafety : public QObject
{
    Q_OBJECT

private slots:
    void aLinkPlantedAsTheTemporaryFileIsNotFollowed_data();
    void aLinkPlantedAsTheTemporaryFileIsNotFollowed();
    void aLinkPlantedAsTheSampleFileIsNotFollowed();
    void aLinkedDirectoryFileIsRewrittenWhereItLies_data();
    void aLinkedDirectoryFileIsRewrittenWhereItLies();
    void aNameLeadingToNoRegularFileIsRefused_data();
    void aNameLeadingToNoRegularFileIsRefused();
    void aKilledRewriteLeavesNothingAfterTheNext_data();
    void aKilledRewriteLeavesNothingAfterTheNext();
};

void TestRewriteSafety::aLinkPlantedAsTheTemporaryFileIsNotFollowed_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("made without a name") << true;
    QTest::newRow("made under its name") << false;
}

void TestRewriteSafety::aLinkPlantedAsTheTemporaryFileIsNotFollowed()
{
    QFETCH(bool, unnamed);
    TempWorkDir dir;
    const Victim victim;
    writeDirectoryFile(kFile, withNameless());
    // The link takes the very name the compaction is told to use for its new file. Writing through
    // it would change the victim's bytes, which are compared below.
    QVERIFY(QFile::link(victim.path(), kTemporary));
    FaultScope faults;
    if (!unnamed)
        withoutUnnamedFiles();

    QCOMPARE(compactionFailure(), QString());

    QCOMPARE(victim.bytes(), kVictim);
    // Renaming the planted link over the directory file would leave a link here, so the content
    // alone is not enough to check.
    QVERIFY(!isLink(kFile));
    QCOMPARE(readDirectoryFile(kFile), named(withNameless()));
    // The whole list is compared, so the temporary name must be gone as well; the history is the
    // one file added.
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

void TestRewriteSafety::aLinkPlantedAsTheSampleFileIsNotFollowed()
{
    TempWorkDir dir;
    const Victim victim;
    QVERIFY(QFile::link(victim.path(), QStringLiteral("karvo.tkr")));

    // Here the link stands under the final name itself, so the sample has to replace the link and
    // not write through it.
    WriteSampleFile(QStringLiteral("tkr"), QStringLiteral("karvo.tkr"));

    QCOMPARE(victim.bytes(), kVictim);
    QVERIFY(!isLink(QStringLiteral("karvo.tkr")));
    QCOMPARE(readDirectoryFile(QStringLiteral("karvo.tkr")), QList<EntryRecord>{sampleEntry()});
}

void TestRewriteSafety::aLinkedDirectoryFileIsRewrittenWhereItLies_data()
{
    // An empty name stands for the tool's way of compacting, in which the caller gives no name for
    // the new file.
    QTest::addColumn<QString>("temporaryName");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("the program's compaction") << kTemporary << true;
    QTest::newRow("the tool's compaction") << QString() << true;
    QTest::newRow("the program's, made under its name") << kTemporary << false;
    QTest::newRow("the tool's, made under its name") << QString() << false;
}

void TestRewriteSafety::aLinkedDirectoryFileIsRewrittenWhereItLies()
{
    QFETCH(QString, temporaryName);
    QFETCH(bool, unnamed);
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("synced"));
    const QString real = QStringLiteral("synced/") + kFile;
    writeDirectoryFile(real, withNameless());
    // Owner-only rights are set before the rewrite, so that a new file made with wider default
    // rights shows up in the mode checks below.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::link(real, kFile));
    FaultScope faults;
    if (!unnamed)
        withoutUnnamedFiles();

    QCOMPARE(compactionFailure(temporaryName), QString());

    // The link must outlive the rewrite and still point to the same place. A rename onto the
    // link's own name would put a regular file here and leave the old entries in the folder
    // synced.
    QVERIFY(isLink(kFile));
    QCOMPARE(QFileInfo(kFile).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    QCOMPARE(readDirectoryFile(real), named(withNameless()));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The mask takes off the file type bits that st_mode also carries, leaving the permissions to
    // compare with 0600.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("synced")}));
    // The history's name begins with a dot, so it is listed only with QDir::Hidden. It belongs
    // beside the real file, not beside the link, and no new file may be left over in either
    // folder.
    QCOMPARE(QDir(QStringLiteral("synced")).entryList(QDir::Files | QDir::Hidden), (QStringList{kHistory, kFile}));
    // The history is as private as the file.
    QCOMPARE(::stat(QFile::encodeName(QStringLiteral("synced/") + kHistory).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void TestRewriteSafety::aNameLeadingToNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to /dev/zero") << "device";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
}

void TestRewriteSafety::aNameLeadingToNoRegularFileIsRefused()
{
    QFETCH(QString, kind);
    TempWorkDir dir;
    if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), kFile));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(kFile).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(kFile));
    // Taken with lstat, which looks at the link itself; stat would describe /dev/zero in the first
    // case.
    struct stat before
    {
    };
    ::lstat(QFile::encodeName(kFile).constData(), &before);

    // Both ways of compacting must refuse with the same message, and the second finds the name
    // just as the first left it.
    for (const QString &temporaryName : {kTemporary, QString()})
        QCOMPARE(compactionFailure(temporaryName), QStringLiteral("File access denied."));

    struct stat after
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(kFile).constData(), &after), 0);
    // Equal mode and inode show that the same link, FIFO or folder is still there, not a new file
    // put in its place.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    // QDir::System is needed for the FIFO and the device behind the link, which Qt otherwise
    // leaves out of the listing.
    QCOMPARE(
        QDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{kFile});
}

void TestRewriteSafety::aKilledRewriteLeavesNothingAfterTheNext_data()
{
    QTest::addColumn<QString>("temporaryName");
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("killedBefore");
    // Two ways of making the file, two temporary names and two points of death give eight rows.
    // The call travels as an int, since that is the type of its column.
    for (const bool unnamed : {true, false}) {
        for (const QString &temporaryName : {kTemporary, QString()}) {
            for (const HostCall call : {HostCall::Write, HostCall::Rename}) {
                QTest::addRow("%s, %s, killed before its %s", temporaryName.isEmpty() ? "tool" : "program",
                    unnamed ? "unnamed" : "named at once", call == HostCall::Write ? "write" : "rename")
                    << temporaryName << unnamed << int(call);
            }
        }
    }
}

void TestRewriteSafety::aKilledRewriteLeavesNothingAfterTheNext()
{
    QFETCH(QString, temporaryName);
    QFETCH(bool, unnamed);
    QFETCH(int, killedBefore);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());

    // Death before the write leaves a new file without its content; death before the rename leaves
    // one that has not yet taken the current file's place.
    QVERIFY(killedJustBefore(HostCall(killedBefore), 0, [&] {
        if (!unnamed)
            withoutUnnamedFiles();
        compactDirectoryFile(kFile, temporaryName);
    }));
    // The current file still has all three entries, the nameless one too: until the rename,
    // nothing in it may change.
    QCOMPARE(readDirectoryFile(kFile), withNameless());
    QCOMPARE(compactionFailure(temporaryName), QString());

    QCOMPARE(readDirectoryFile(kFile), named(withNameless()));
    // Nothing is cleaned up by hand between the two runs, so whatever the killed one left must be
    // gone once the second has finished.
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

QTEST_GUILESS_MAIN(TestRewriteSafety)
#include "test_rewritesafety.moc"
