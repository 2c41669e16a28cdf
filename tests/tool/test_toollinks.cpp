/*
 * Runs the tool's import, compact, sync and export where a path is a link, a device or a FIFO,
 * where something else holds the file, and where an earlier run was killed. addCommandRows gives
 * the tests of the rewrites one row for each command. For such a row, rewriting makes the inputs
 * and the arguments, namesAfter tells the entries expected in the file, and entriesAfter the names
 * expected in its folder. Because rewriting creates files, it has to be called before a folder is
 * listed for comparison.
 */
#include "core/DirectoryFile.h"
#include "platform/Faults.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("friends.tkr");
const QString kReal = QStringLiteral("synced/friends.tkr");
const QByteArray kCsv = "NAME,SURNAME,PHONE1\r\nDORA,EK,555-4\r\n";
const QByteArray kCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ek;Dora;;;\r\nFN:Dora Ek\r\nTEL:555-4\r\nEND:VCARD\r\n";

QList<EntryRecord> withNameless() { return {entry("ANNA", "BERG"), entry("", "GONE"), entry("BO", "EK")}; }

// The command that rewrites the file, and the inputs it reads.
QStringList rewriting(const QString &command, const TempWorkDir &dir)
{
    if (command == QLatin1String("import")) {
        dir.writeFile(QStringLiteral("in.csv"), kCsv);
        return {command, kFile, QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("in.csv")};
    }
    if (command == QLatin1String("sync")) {
        QDir().mkdir(QStringLiteral("vdir"));
        dir.writeFile(QStringLiteral("vdir/dora.vcf"), kCard);
        return {command, kFile, QStringLiteral("vdir")};
    }
    return {command, kFile};
}

QStringList namesAfter(const QString &command)
{
    // A compaction gives ANNA/BERG and BO/EK. The other two keep the nameless entry and add one at
    // the end, in the case its source has: DORA/EK from the CSV, Dora/Ek from the card.
    QStringList names = namesOf(command == QLatin1String("compact") ? named(withNameless()) : withNameless());
    if (command != QLatin1String("compact"))
        names.append(command == QLatin1String("sync") ? QStringLiteral("Dora/Ek") : QStringLiteral("DORA/EK"));
    return names;
}

// The entries of a folder after `command` rewrote the file in it: a compaction
// keeps the deleted entries it drops in the history beside the file.
QStringList entriesAfter(const QString &command, QStringList entries)
{
    if (command == QLatin1String("compact"))
        entries.append(QLatin1Char('.') + QFileInfo(kFile).fileName() + QStringLiteral(".history"));
    // QDir lists by name, so the history just appended has to go to its place, in front of
    // friends.tkr since a dot sorts before letters.
    entries.sort();
    return entries;
}

void addCommandRows()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"import", "compact", "sync"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

QStringList entriesIn(const QString &folder)
{
    // Hidden brings in names with a leading dot, and System such things as FIFOs and broken links,
    // so that a leftover shows up whatever its kind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The tool's rewrites meet links, special files, other programs' locks and
// their own killed runs.
class TestToolLinks : public QObject
{
    Q_OBJECT

private slots:
    void aRewriteOfALinkedFileReplacesItsTarget_data() { addCommandRows(); }
    void aRewriteOfALinkedFileReplacesItsTarget();
    void aLinkToADeviceIsRefused_data() { addCommandRows(); }
    void aLinkToADeviceIsRefused();
    void aRewriteWaitsForAFileHeldBriefly_data() { addCommandRows(); }
    void aRewriteWaitsForAFileHeldBriefly();
    void aKilledRewriteLeavesNothingAfterTheNext_data() { addCommandRows(); }
    void aKilledRewriteLeavesNothingAfterTheNext();
    void anExportNeverWritesThroughALink();
    void anExportToAFifoIsRefused();
};

void TestToolLinks::aRewriteOfALinkedFileReplacesItsTarget()
{
    QFETCH(QString, command);
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("synced"));
    writeDirectoryFile(kReal, withNameless());
    QVERIFY(QFile::link(kReal, kFile));

    const ToolRun run = runToolHere(rewriting(command, dir));

    QVERIFY2(run.exitCode == 0, run.err.constData());
    // A rename onto the link's own name would put a plain file there and leave the synced file as
    // it was, so the new version has to take the name of the target.
    QVERIFY(QFileInfo(kFile).isSymLink());
    QCOMPARE(QFileInfo(kFile).symLinkTarget(), QFileInfo(kReal).absoluteFilePath());
    QCOMPARE(namesOf(readDirectoryFile(kReal)), namesAfter(command));
    // The history lies beside the target, not beside the link, and no temporary file may stay
    // there.
    QCOMPARE(entriesIn(QStringLiteral("synced")), entriesAfter(command, {kFile}));
}

void TestToolLinks::aLinkToADeviceIsRefused()
{
    QFETCH(QString, command);
    TempWorkDir dir;
    // /dev/zero can be read without end, so a tool that took it for a directory file might never
    // come back.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), kFile));

    const ToolRun run = runToolHere(rewriting(command, dir));

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("File access denied"), run.err.constData());
    QCOMPARE(QFileInfo(kFile).symLinkTarget(), QStringLiteral("/dev/zero"));
    QVERIFY(QFileInfo(QStringLiteral("/dev/zero")).exists() && !QFileInfo(QStringLiteral("/dev/zero")).isFile());
}

// A timer's sync, an import and a compaction meeting each other: the later one
// waits for the earlier instead of failing at once.
void TestToolLinks::aRewriteWaitsForAFileHeldBriefly()
{
    QFETCH(QString, command);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    const QStringList arguments = rewriting(command, dir);
    auto otherProgram = std::make_unique<DirectoryFile>(kFile);
    otherProgram->openExisting();
    FaultScope faults;
    faults::replaceWaits([](int) {});
    // Destroying otherProgram closes the file, from inside the tool's own attempts to lock it. It
    // has to happen there: the test's next statement does not run until the tool returns. The
    // waits are replaced, so the attempts follow each other without delay.
    faults::runBefore(
        HostCall::Lock, [&otherProgram] { otherProgram.reset(); }, 10);

    const ToolRun run = runToolHere(arguments);

    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(namesOf(readDirectoryFile(kFile)), namesAfter(command));
}

void TestToolLinks::aKilledRewriteLeavesNothingAfterTheNext()
{
    QFETCH(QString, command);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    const QStringList arguments = rewriting(command, dir);
    // Taken after the inputs are made and before the killed run, so that anything this run leaves
    // behind makes the last comparison fail.
    const QStringList before = entriesIn(QStringLiteral("."));

    // At this moment the new version is written but does not have the name yet. The old file must
    // therefore be intact, which the next check tests on whole records and not only on names.
    QVERIFY(killedJustBefore(HostCall::Rename, 0, [&arguments] { runToolHere(arguments); }));
    QCOMPARE(readDirectoryFile(kFile), withNameless());
    const ToolRun run = runToolHere(arguments);

    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(namesOf(readDirectoryFile(kFile)), namesAfter(command));
    QCOMPARE(entriesIn(QStringLiteral(".")), entriesAfter(command, before));
}

void TestToolLinks::anExportNeverWritesThroughALink()
{
    TempWorkDir dir;
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    const QByteArray victimBytes("not to be touched\n");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(victimBytes);
    file.close();
    writeDirectoryFile(kFile, withNameless());
    QVERIFY(QFile::link(victim, QStringLiteral("out.csv")));

    const ToolRun run = runToolHere(
        {QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("csv"), "-o", "out.csv"});

    // The export succeeds because it replaces the link itself with a new file; the target outside
    // the folder keeps its bytes.
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), victimBytes);
    QVERIFY(!QFileInfo(QStringLiteral("out.csv")).isSymLink());
    QVERIFY(dir.readFile(QStringLiteral("out.csv")).contains("ANNA"));
}

void TestToolLinks::anExportToAFifoIsRefused()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    QCOMPARE(::mkfifo("out.csv", 0600), 0);

    const ToolRun run = runToolHere(
        {QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("csv"), "-o", "out.csv"});

    // Opening a FIFO for writing normally blocks until a reader comes, and there is none here, so
    // the refusal must not depend on such an open.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("out.csv: File access denied"), run.err.constData());
    struct stat st
    {
    };
    // lstat looks at the name itself and does not follow a link.
    QCOMPARE(::lstat("out.csv", &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

QTEST_GUILESS_MAIN(TestToolLinks)
#include "test_toollinks.moc"
