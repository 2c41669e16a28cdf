#include "platform/Faults.h"
#include "platform/ProcessShares.h"

#include <QtTest>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace telkaro;

namespace {

// A share's bytes name the share and the process that gave them; a share of
// a megabyte is more than a pipe would hold while this process works on its own.
QByteArray shareBytes(int share)
{
    const QByteArray head = QByteArray::number(share) + ' ' + QByteArray::number(::getpid()) + ' ';
    return head + QByteArray(share == 2 ? 1 << 20 : 3, char('a' + share));
}

QByteArray processOf(const QByteArray &bytes) { return bytes.split(' ').value(1); }

QByteArray withoutProcess(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split(' ');
    return parts.value(0) + ' ' + parts.value(2);
}

} // namespace

class TestProcessShares : public QObject
{
    Q_OBJECT

private slots:
    void eachShareInAProcessOfItsOwn();
    void aShareWithoutItsProcessIsRunHere_data();
    void aShareWithoutItsProcessIsRunHere();
    void aShareThatThrowsHereWaitsForTheOthers();
    void oneShareStartsNoProcess();
};

void TestProcessShares::eachShareInAProcessOfItsOwn()
{
    const std::vector<QByteArray> given = host::runSharesInProcesses(4, shareBytes);
    QCOMPARE(int(given.size()), 4);
    QSet<QByteArray> processes;
    for (int share = 0; share < 4; ++share) {
        QCOMPARE(withoutProcess(given[size_t(share)]), withoutProcess(shareBytes(share)));
        processes.insert(processOf(given[size_t(share)]));
    }
    QCOMPARE(processes.size(), 4);
    QCOMPARE(processOf(given[0]), QByteArray::number(::getpid()));
}

// The process cannot be started, dies before it has given its bytes, or its
// work throws (which must not carry the child on as this process).
enum class ShareProcess { NotStarted, Killed, Threw };

void TestProcessShares::aShareWithoutItsProcessIsRunHere_data()
{
    QTest::addColumn<int>("process");
    QTest::newRow("not started") << int(ShareProcess::NotStarted);
    QTest::newRow("killed") << int(ShareProcess::Killed);
    QTest::newRow("threw") << int(ShareProcess::Threw);
}

void TestProcessShares::aShareWithoutItsProcessIsRunHere()
{
    QFETCH(int, process);
    const auto how = ShareProcess(process);
    FaultScope faults;
    if (how == ShareProcess::NotStarted)
        faults::injectHost(HostCall::Fork, EAGAIN, 1); // the second child
    const pid_t here = ::getpid();
    const std::vector<QByteArray> given = host::runSharesInProcesses(4, [here, how](int share) {
        if (share == 2 && ::getpid() != here) {
            if (how == ShareProcess::Killed)
                ::raise(SIGKILL);
            if (how == ShareProcess::Threw)
                throw std::runtime_error("share 2");
        }
        return shareBytes(share);
    });
    if (::getpid() != here)
        ::_exit(0); // a child that went on as this process: it gave no bytes
    QCOMPARE(int(given.size()), 4);
    for (int share = 0; share < 4; ++share) {
        const bool runHere = share == 0 || share == 2;
        QCOMPARE(processOf(given[size_t(share)]) == QByteArray::number(here), runHere);
        QCOMPARE(withoutProcess(given[size_t(share)]), withoutProcess(shareBytes(share)));
    }
}

void TestProcessShares::aShareThatThrowsHereWaitsForTheOthers()
{
    const pid_t here = ::getpid();
    bool thrown = false;
    try {
        host::runSharesInProcesses(4, [here](int share) {
            if (::getpid() == here)
                throw std::runtime_error("share here");
            return shareBytes(share);
        });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    // No child is left behind unwaited for.
    QCOMPARE(::waitpid(-1, nullptr, WNOHANG), pid_t(-1));
    QCOMPARE(errno, ECHILD);
}

void TestProcessShares::oneShareStartsNoProcess()
{
    FaultScope faults;
    faults::injectHost(HostCall::Fork, EAGAIN);
    const std::vector<QByteArray> given = host::runSharesInProcesses(1, shareBytes);
    QCOMPARE(int(given.size()), 1);
    QCOMPARE(given[0], shareBytes(0));
    QCOMPARE(faults::takeHost(HostCall::Fork), EAGAIN); // never asked for
    QVERIFY(host::runSharesInProcesses(0, shareBytes).empty());
}

QTEST_GUILESS_MAIN(TestProcessShares)
#include "test_processshares.moc"
