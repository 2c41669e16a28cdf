/*
 * Checks that saving or copying replaces a file as a whole or leaves it alone, and that reading
 * gives the right bytes or an error code. Faults armed in a FaultScope make a chosen host call
 * fail, stop writes after some bytes, or run code just before a call. The tests then look at the
 * returned code, where 0 is success, at the target's bytes, and often at the names in the folder,
 * where a forgotten temporary file would show.
 */
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "support/TempWorkDir.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kTarget = QStringLiteral("target.txt");
const QByteArray kOld("the old content, which must survive any failure");
// Long enough to be cut at 1, at 4095 and at 4999 bytes, and unlike kOld in both length and
// content.
const QByteArray kNew(5000, 'n');

} // namespace

// Each host call a save makes is failed in turn, and each write is cut at
// each length: the target then holds its old content or the new, never a
// mix, and a failure is never reported as a success.
class TestSafeSave : public QObject
{
    Q_OBJECT

private slots:
    void everyFailingHostCallLeavesTheOldFileOrTheNew_data();
    void everyFailingHostCallLeavesTheOldFileOrTheNew();
    void aWriteCutAnywhereLeavesTheOldFile();
    void aLinkUnderTheNameIsReplacedNotFollowed_data();
    void aLinkUnderTheNameIsReplacedNotFollowed();
    void aNameOfNoRegularFileIsRefused();
    void readsAWholeFileOrItsFirstBytes_data();
    void readsAWholeFileOrItsFirstBytes();
    void readsAFileThatGrewSinceItWasOpened();
    void aFailedReadGivesItsCode();
};

void TestSafeSave::everyFailingHostCallLeavesTheOldFileOrTheNew_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("save") << false;
    QTest::newRow("copy") << true;
}

void TestSafeSave::everyFailingHostCallLeavesTheOldFileOrTheNew()
{
    QFETCH(bool, copy);
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("source.txt"), kNew);
    const auto save = [&] {
        return copy ? files::copyAtomically(QStringLiteral("source.txt"), kTarget)
                    : files::saveAtomically(kTarget, kNew);
    };
    int failuresSeen = 0;
    for (int call = 0; call < int(HostCall::Count); ++call) {
        // skip lets that many calls of the kind pass before one fails: 0 fails the first, 1 the
        // second. The loop ends at the first skip the save does not reach, so a kind of call it
        // never makes costs one round.
        for (int skip = 0;; ++skip) {
            // Put back each round, since a round that succeeded left the new content.
            dir.writeFile(kTarget, kOld);
            FaultScope faults;
            faults::injectHost(HostCall(call), EIO, skip);
            const int code = save();
            // takeHost() gives 0 once the fault was used up, and otherwise the errno still
            // waiting.
            const bool fired = faults::takeHost(HostCall(call)) == 0;
            const QString where = QStringLiteral("call %1, skip %2").arg(call).arg(skip);
            if (code != 0) {
                ++failuresSeen;
                QVERIFY2(code == 1000 + EIO, qPrintable(where));
                QVERIFY2(dir.readFile(kTarget) == kOld, qPrintable(where));
            } else {
                // Reached without a fault, or when the call that failed did not matter to the
                // result; either way the new content must be complete.
                QVERIFY2(dir.readFile(kTarget) == kNew, qPrintable(where));
            }
            QVERIFY2(dir.fileNames() == (QStringList{QStringLiteral("source.txt"), kTarget}), qPrintable(where));
            // Tested after the checks, so the last round of each kind also checks a save that
            // nothing disturbed.
            if (!fired)
                break;
        }
    }
    // Open, write, flush, close and rename each failed at least once.
    QVERIFY(failuresSeen >= 5);
}

void TestSafeSave::aWriteCutAnywhereLeavesTheOldFile()
{
    TempWorkDir dir;
    // The last limit is 4999 of 5000 bytes: a single missing byte must still be reported as a full
    // disk.
    for (const qint64 limit : {qint64(0), qint64(1), qint64(4095), kNew.size() - 1}) {
        dir.writeFile(kTarget, kOld);
        FaultScope faults;
        faults::stopWritesAfter(limit);
        QCOMPARE(files::saveAtomically(kTarget, kNew), io::code::DiskFull);
        QCOMPARE(dir.readFile(kTarget), kOld);
        QCOMPARE(dir.fileNames(), QStringList{kTarget});
    }
    // A limit of exactly the full size succeeds, so the failures above come from the cut and not
    // from a limit being set.
    FaultScope faults;
    faults::stopWritesAfter(kNew.size());
    QCOMPARE(files::saveAtomically(kTarget, kNew), 0);
    QCOMPARE(dir.readFile(kTarget), kNew);
}

void TestSafeSave::aLinkUnderTheNameIsReplacedNotFollowed_data()
{
    everyFailingHostCallLeavesTheOldFileOrTheNew_data();
}

// The settings file, an extra text, an export: a link someone planted under
// the name (in a folder others may write to) never leads the save elsewhere.
void TestSafeSave::aLinkUnderTheNameIsReplacedNotFollowed()
{
    QFETCH(bool, copy);
    TempWorkDir dir;
    // The link leads out of the work folder, so a save that followed it would change a file
    // elsewhere.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly));
    victimFile.write(kOld);
    victimFile.close();
    // Others may write to the victim, so a mode copied from it would show in the check of
    // WriteOther below.
    QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    dir.writeFile(QStringLiteral("source.txt"), kNew);
    QVERIFY(QFile::link(victim, kTarget));

    QCOMPARE(
        copy ? files::copyAtomically(QStringLiteral("source.txt"), kTarget) : files::saveAtomically(kTarget, kNew), 0);

    QVERIFY(victimFile.open(QIODevice::ReadOnly));
    QCOMPARE(victimFile.readAll(), kOld);
    QVERIFY(!QFileInfo(kTarget).isSymLink());
    QCOMPARE(dir.readFile(kTarget), kNew);
    // It takes the mode of a new file, not the one of the file the link led to.
    QVERIFY(!(QFile::permissions(kTarget) & QFile::WriteOther));
    QCOMPARE(dir.fileNames(), (QStringList{QStringLiteral("source.txt"), kTarget}));
}

void TestSafeSave::aNameOfNoRegularFileIsRefused()
{
    TempWorkDir dir;
    // A pipe under the name: replacing it would remove it for whoever uses it, and opening it to
    // write could block until a reader comes.
    QCOMPARE(::mkfifo(QFile::encodeName(kTarget).constData(), 0600), 0);
    QCOMPARE(files::saveAtomically(kTarget, kNew), io::code::AccessDenied);
    struct stat st
    {
    };
    // lstat() looks at the name itself, so this shows the pipe was neither replaced nor removed.
    QCOMPARE(::lstat(QFile::encodeName(kTarget).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestSafeSave::readsAWholeFileOrItsFirstBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    // A limit below 0 means the whole file.
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("one byte") << 1 << -1;
    QTest::newRow("the least room read at once") << 4096 << -1;
    QTest::newRow("several reads") << 200000 << -1;
    // One byte past 4096, so the limit falls just after the size named in the row above.
    QTest::newRow("cut at the limit") << 5000 << 4097;
    QTest::newRow("a limit of nothing") << 5000 << 0;
    QTest::newRow("a limit past the end") << 5000 << 9000;
}

void TestSafeSave::readsAWholeFileOrItsFirstBytes()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    TempWorkDir dir;
    QByteArray content(size, Qt::Uninitialized);
    // The pattern repeats every 23 bytes, which does not divide 4096, so a block lost or read
    // twice shifts the letters after it and shows.
    for (int i = 0; i < size; ++i)
        content[i] = char('a' + i % 23);
    dir.writeFile(kTarget, content);
    const QByteArray expected = limit < 0 ? content : content.first(std::min(limit, size));
    // Filled beforehand, because a read must replace what the array holds and not append to it.
    QByteArray read("what was there before");
    QCOMPARE(files::readAll(kTarget, read, limit), 0);
    QCOMPARE(read, expected);
    read.clear();
    QCOMPARE(files::readAllAsWritten(QFile::encodeName(kTarget), read, limit), 0);
    QCOMPARE(read, expected);
    // readAll() finds a file in another letter case; a name as written is taken as it is.
    QCOMPARE(files::readAll(kTarget.toUpper(), read, limit), 0);
    QCOMPARE(read, expected);
    QCOMPARE(files::readAllAsWritten(QFile::encodeName(kTarget.toUpper()), read, limit), io::code::FileNotFound);
}

// Read to its end, not to the size it had when it was opened.
void TestSafeSave::readsAFileThatGrewSinceItWasOpened()
{
    TempWorkDir dir;
    dir.writeFile(kTarget, "short");
    FaultScope faults;
    // The file grows from 5 to 5000 bytes between its opening and the first read.
    faults::runBefore(HostCall::Read, [&] { dir.writeFile(kTarget, kNew); });
    QByteArray read;
    QCOMPARE(files::readAll(kTarget, read), 0);
    QCOMPARE(read, kNew);
}

void TestSafeSave::aFailedReadGivesItsCode()
{
    TempWorkDir dir;
    dir.writeFile(kTarget, kNew);
    // With skip 1 the first read succeeds and the second fails. The bytes already read must not
    // reach the caller, whose array still holds "kept".
    for (const int skip : {0, 1}) {
        FaultScope faults;
        faults::injectHost(HostCall::Read, EIO, skip);
        QByteArray read("kept");
        QCOMPARE(files::readAll(kTarget, read), io::codeForErrno(EIO));
        QCOMPARE(read, QByteArray("kept"));
    }
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safesave.moc"
