// telkaro-tool where writes fail and where another process meets the same file.
#include "core/Compaction.h"
#include "core/DirectoryAppend.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QProcess>
#include <QtTest>
#include <cerrno>
#include <vector>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
// The compactions keep the deleted entries they drop beside the file.
const QString kHistory = QStringLiteral(".anna.tkr.history");

// Five entries, of which the one with an empty name and the one with only blanks count as deleted.
// A compaction drops these two and keeps ANNA, BERT and CLEO, while an import leaves them alone,
// so the names on file tell which rewrites took effect.
QList<EntryRecord> withNameless()
{
    return {entry("ANNA", "BERG"), entry("", "GONE"), entry("BERT", "ALM"), entry("   ", "BLANK"), entry("CLEO", "S")};
}

// Must stay in step with the rows of kImportCsv, in names and order: one test compares what the
// tool read from that CSV with this list.
QList<EntryRecord> imported() { return {entry("DORA", "EK", "1"), entry("EMIL", "FORS", "2")}; }

const QByteArray kImportCsv = "name,surname,phone1,phone2,comments\r\nDORA,EK,1,,\r\nEMIL,FORS,2,,\r\n";

// The built tool as a separate process, its standard output where the case says.
QProcess *startTool(const QStringList &arguments, const QString &outputFile = QStringLiteral("/dev/null"))
{
    // Has no parent, so it belongs to the caller until finish deletes it. The start below does not
    // wait for the tool to end, and that lets two of them run at once.
    auto *process = new QProcess;
    process->setStandardOutputFile(outputFile);
    process->start(QStringLiteral(TELKARO_TOOL_PATH), arguments);
    return process;
}

// Takes over the process and deletes it. A run that crashed or is not done within 60 seconds comes
// back as a default ToolRun. A regular one has its exit code and error text but no output, since
// that went to the file given to startTool.
ToolRun finish(QProcess *process)
{
    ToolRun run;
    if (process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit)
        run = {process->exitCode(), {}, process->readAllStandardError()};
    // Deleting a QProcess kills one that still runs, so a tool that hangs does not outlive its
    // test.
    delete process;
    return run;
}

} // namespace

// The tool is run in two ways. startTool makes a real process, for a real device or real timing;
// runToolHere runs where the armed faults reach it, since a fault set in this process would not
// act in another one. The remaining cases call appendToDirectoryFile and compactDirectoryFile
// directly.
class TestToolFailures : public QObject
{
    Q_OBJECT

private slots:
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void exportToAFileThatCannotBeWrittenReplacesNothing_data();
    void exportToAFileThatCannotBeWrittenReplacesNothing();
    void importThatCannotBeWrittenLeavesTheFileAsItWas_data();
    void importThatCannotBeWrittenLeavesTheFileAsItWas();
    void aRewriteMeetingAnotherLosesNothing_data();
    void aRewriteMeetingAnotherLosesNothing();
    void aRewriteJustBeforeAnothersRenameIsRefused_data();
    void aRewriteJustBeforeAnothersRenameIsRefused();
    void twoImportsMakingOneNewFileLoseNothing();
    void compactionAndImportAtOnceLoseNothing();
};

void TestToolFailures::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("list") << QStringList{QStringLiteral("list"), kFile};
    // The prefix has to match something, here BERG and BLANK: a search without matches prints
    // nothing, so it would have no write that could fail.
    QTest::newRow("search") << QStringList{QStringLiteral("search"), kFile, QStringLiteral("B")};
    QTest::newRow("export csv") << QStringList{
        QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("csv")};
    QTest::newRow("export vcard") << QStringList{
        QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("vcard")};
}

void TestToolFailures::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, arguments);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    // On Linux each write to /dev/full fails with ENOSPC, so the tool meets a full disk without
    // any fault being armed. The message must name standard output, not the file that was read.
    const ToolRun run = finish(startTool(arguments, QStringLiteral("/dev/full")));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("telkaro-tool: standard output: Disk full\n"));
}

void TestToolFailures::exportToAFileThatCannotBeWrittenReplacesNothing_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("the disk fills") << writesStoppingAfter(100) << QByteArray("Disk full");
    QTest::newRow("the flush fails") << failing(HostCall::Sync, EIO) << QByteArray("I/O error 1005");
    QTest::newRow("the rename fails") << failing(HostCall::Rename, EACCES) << QByteArray("File access denied");
}

void TestToolFailures::exportToAFileThatCannotBeWrittenReplacesNothing()
{
    QFETCH(HostFault, fault);
    QFETCH(QByteArray, reason);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    dir.writeFile(QStringLiteral("out.vcf"), "the earlier export");
    FaultScope faults;
    // Armed only after both files are there, so that the fault strikes the tool's run and not the
    // set-up.
    fault.arm();
    const ToolRun run = runToolHere({QStringLiteral("export"), kFile, QStringLiteral("--format"),
        QStringLiteral("vcard"), QStringLiteral("-o"), QStringLiteral("out.vcf")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "telkaro-tool: out.vcf: " + reason + "; the file is unchanged\n");
    QCOMPARE(dir.readFile(QStringLiteral("out.vcf")), QByteArray("the earlier export"));
    // fileNames lists hidden names too, as the cases that expect the history show, so a temporary
    // file left behind would turn up here.
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("out.vcf")}));
}

void TestToolFailures::importThatCannotBeWrittenLeavesTheFileAsItWas_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QByteArray>("reason");
    // The records go to the new version as the rows are read: this fills the disk among them.
    QTest::newRow("the disk fills while the rows are read") << writesStoppingAfter(200000) << QByteArray("Disk full");
    QTest::newRow("the flush fails") << failing(HostCall::Sync, EIO) << QByteArray("I/O error 1005");
    QTest::newRow("the rename fails") << failing(HostCall::Rename, EACCES) << QByteArray("File access denied");
}

void TestToolFailures::importThatCannotBeWrittenLeavesTheFileAsItWas()
{
    QFETCH(HostFault, fault);
    QFETCH(QByteArray, reason);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    const QByteArray before = dir.readFile(kFile);
    QByteArray csv = "name,surname\r\n";
    // So many rows that the limit of the first case is reached with rows still to come; a handful
    // would never fill the disk.
    for (int row = 0; row < 3000; ++row)
        csv += "N" + QByteArray::number(row) + ",S\r\n";
    dir.writeFile(QStringLiteral("in.csv"), csv);
    FaultScope faults;
    fault.arm();
    const ToolRun run = runToolHere(
        {QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("in.csv")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "telkaro-tool: " + kFile.toUtf8() + ": " + reason + "; the file is unchanged\n");
    QCOMPARE(dir.readFile(kFile), before);
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("in.csv")}));
}

void TestToolFailures::aRewriteMeetingAnotherLosesNothing_data()
{
    QTest::addColumn<bool>("compactionFirst");
    QTest::newRow("a compaction renames between the import's open and lock") << true;
    QTest::newRow("an import renames between the compaction's open and lock") << false;
}

// The other process's whole rewrite runs at the worst moment: after this one
// opened the file by its name and before it locked it.
void TestToolFailures::aRewriteMeetingAnotherLosesNothing()
{
    QFETCH(bool, compactionFirst);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    const QList<EntryRecord> entries = imported();
    const std::vector<EntryRecord> added(entries.begin(), entries.end());
    FaultScope faults;
    if (compactionFirst) {
        // Once this compaction has renamed, the file the import has open is the old one, without a
        // name. Locking that one would work, yet what is added to it would be lost, so the import
        // has to end up on the file that has the name now.
        faults::runBefore(HostCall::Lock, [] { compactDirectoryFile(kFile, QString()); });
        appendToDirectoryFile(kFile, added);
    } else {
        faults::runBefore(HostCall::Lock, [&added] { appendToDirectoryFile(kFile, added); });
        compactDirectoryFile(kFile, QString());
    }
    // Both orders give ANNA, BERT, CLEO, DORA, EMIL: the import adds at the end, and the
    // compaction keeps the order of what stays.
    QCOMPARE(namesOf(readDirectoryFile(kFile)), namesOf(named(withNameless()) + imported()));
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

void TestToolFailures::aRewriteJustBeforeAnothersRenameIsRefused_data()
{
    QTest::addColumn<QString>("temporaryName"); // of the compaction under way; empty: a unique one
    QTest::addColumn<bool>("secondImports"); // else the second compacts, with quib.da1
    QTest::newRow("an import, while the tool compacts") << QString() << true;
    QTest::newRow("an import, while the program compacts") << QStringLiteral("quib.da1") << true;
    // Here both rewrites want the same temporary name, so the second one meets the first one's new
    // file itself and not only the old file.
    QTest::newRow("the program compacting, while it compacts too") << QStringLiteral("quib.da1") << false;
}

// Until the new version has the name, both the old file and the new one stay
// locked: a second rewrite that comes just before the rename must not read
// the old file (its work would be lost) nor empty the new one.
void TestToolFailures::aRewriteJustBeforeAnothersRenameIsRefused()
{
    QFETCH(QString, temporaryName);
    QFETCH(bool, secondImports);
    TempWorkDir dir;
    writeDirectoryFile(kFile, withNameless());
    FaultScope faults;
    // The lock is held by the very compaction that runs the hook, so it cannot come free while the
    // second rewrite tries; real waits would only take time.
    faults::replaceWaits([](int) {});
    int refusedWith = 0;
    faults::runBefore(HostCall::Rename, [&] {
        // Caught inside the hook: an exception leaving it would pass through the outer compaction,
        // which must still do its rename.
        try {
            if (secondImports)
                appendToDirectoryFile(kFile, {entry("DORA", "EK")});
            else
                compactDirectoryFile(kFile);
        } catch (const io::IoError &refusal) {
            refusedWith = refusal.code();
        }
    });
    compactDirectoryFile(kFile, temporaryName);
    QCOMPARE(io::errorText(refusedWith), QStringLiteral("File access denied"));
    QCOMPARE(namesOf(readDirectoryFile(kFile)), namesOf(named(withNameless())));
    QCOMPARE(dir.fileNames(), (QStringList{kHistory, kFile}));
}

// The file does not exist yet for either: the second to finish must not replace the first one's file.
void TestToolFailures::twoImportsMakingOneNewFileLoseNothing()
{
    TempWorkDir dir;
    FaultScope faults;
    // FIRST does its whole import, its own rename included, when SECOND has its version ready. A
    // plain rename by SECOND would then put a file without FIRST in place.
    faults::runBefore(HostCall::Rename, [] { appendToDirectoryFile(kFile, {entry("FIRST")}); });
    int refusedWith = 0;
    try {
        appendToDirectoryFile(kFile, {entry("SECOND")});
    } catch (const io::IoError &refusal) {
        refusedWith = refusal.code();
    }
    QCOMPARE(refusedWith, io::code::AccessDenied);
    // namesOf joins name and surname with a slash, so an entry without a surname ends in one.
    QCOMPARE(namesOf(readDirectoryFile(kFile)), QStringList{QStringLiteral("FIRST/")});
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

// Real processes, unforced: each run either does its whole work or says it
// left the file unchanged, and the file shows which.
void TestToolFailures::compactionAndImportAtOnceLoseNothing()
{
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("in.csv"), kImportCsv);
    const QByteArray refused = "telkaro-tool: " + kFile.toUtf8() + ": File access denied; the file is unchanged\n";
    bool historyMade = false; // by the first compaction that dropped the deleted entries
    for (int round = 0; round < 40; ++round) {
        // Each round starts from the same five entries, but the history of earlier rounds stays in
        // the folder: hence historyMade is never set back.
        writeDirectoryFile(kFile, withNameless());
        QProcess *compaction = startTool({QStringLiteral("compact"), kFile});
        QProcess *import
            = startTool({QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("csv"), "in.csv"});
        const ToolRun compacted = finish(compaction);
        const ToolRun importedRun = finish(import);
        const QString where = QStringLiteral("round %1: %2 %3")
                                  .arg(round)
                                  .arg(QString::fromUtf8(compacted.err), QString::fromUtf8(importedRun.err));
        QVERIFY2(compacted.exitCode == 0 || compacted.err == refused, qPrintable(where));
        QVERIFY2(importedRun.exitCode == 0 || importedRun.err == refused, qPrintable(where));
        QVERIFY2(compacted.exitCode == 0 || importedRun.exitCode == 0, qPrintable(where));
        // A refused compaction leaves the two nameless entries. With both runs done there are 3 +
        // 2 = 5 entries, with only the import 5 + 2 = 7, with only the compaction 3.
        QList<EntryRecord> expected = compacted.exitCode == 0 ? named(withNameless()) : withNameless();
        if (importedRun.exitCode == 0)
            expected += imported();
        // Either order of two whole rewrites gives the same file.
        QVERIFY2(namesOf(readDirectoryFile(kFile)) == namesOf(expected), qPrintable(where));
        if (compacted.exitCode == 0)
            historyMade = true;
        const QStringList files = historyMade ? QStringList{kHistory, kFile, QStringLiteral("in.csv")}
                                              : QStringList{kFile, QStringLiteral("in.csv")};
        QVERIFY2(dir.fileNames() == files, qPrintable(where));
    }
}

QTEST_GUILESS_MAIN(TestToolFailures)
#include "test_toolfailures.moc"
