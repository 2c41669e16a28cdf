/*
 * Runs host::runInOrder() over 200 small shares and checks which steps ran, in what order and on
 * which thread. loggedSteps() builds steps that record into a Log; a test passes them as they are
 * or replaces some, often wrapping the original so that logging goes on. The steps hold the Log by
 * reference, so it has to outlive the run. Comparing log.taken with firstShares() shows lost,
 * repeated and misplaced shares at once.
 */
#include "platform/Faults.h"
#include "platform/OrderedShares.h"

#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace telkaro;

namespace {

constexpr qsizetype kShares = 200;

// What the steps did to each share, as the calling thread sees it.
struct Log
{
    // Guards threads alone. The counters are atomic, and taken has no lock because calls of take()
    // must not overlap.
    std::mutex mutex;
    std::vector<char> workedSettled = std::vector<char>(kShares, false); // not bool: threads write at once
    std::vector<char> finished = std::vector<char>(kShares, false);
    std::vector<qsizetype> taken;
    // One entry for each call of work or finish, not for each thread, so its size counts steps.
    std::vector<std::thread::id> threads;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<qsizetype> kept{0};
    std::atomic<qsizetype> mostKept{0};

    void seen()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
    }
};

// Shares of uneven length, so that helpers finish them out of order; each
// keeps 10 things until it is taken.
host::OrderedWork loggedSteps(Log &log)
{
    host::OrderedWork steps;
    steps.work = [&log](qsizetype share, bool settled) {
        log.seen();
        // Share 8 sleeps 296 microseconds and share 9 only 33, so a later share can overtake an
        // earlier one.
        std::this_thread::sleep_for(std::chrono::microseconds((share * 37) % 300));
        log.workedSettled[share] = settled;
        const qsizetype kept = log.kept += 10;
        // A failed exchange reloads most, so the loop ends once another thread has stored as much
        // or more: with kept 70 against a stored 80, nothing is written.
        for (qsizetype most = log.mostKept; kept > most && !log.mostKept.compare_exchange_weak(most, kept);) {}
        return qsizetype(10);
    };
    // Finishing leaves log.kept alone: the share still counts its 10 once, which take() gives
    // back.
    steps.finish = [&log](qsizetype share) {
        log.seen();
        log.finished[share] = true;
        return qsizetype(10);
    };
    steps.readyToSettle = [] { return true; };
    // While this sleeps, helpers may work shares unsettled, which then need finish().
    steps.settle = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    };
    steps.take = [&log](qsizetype share) {
        log.kept -= 10;
        log.taken.push_back(share);
    };
    steps.mostKept = 100;
    return steps;
}

std::vector<qsizetype> firstShares(qsizetype count)
{
    std::vector<qsizetype> shares(count);
    for (qsizetype i = 0; i < count; ++i)
        shares[i] = i;
    return shares;
}

} // namespace

class TestOrderedShares : public QObject
{
    Q_OBJECT

private slots:
    void takesEveryShareInOrder();
    void aShareWorkedBeforeSettlingIsFinishedBeforeItIsTaken();
    void theCallingThreadWorksSharesUntilItMaySettle();
    void keepsAboutAsMuchAsItMay();
    void settlingRefusedTakesNothingMore();
    void anExceptionIsThrownAtItsSharesTurn();
    void aFaultArmedRunsEveryStepHere();
};

void TestOrderedShares::takesEveryShareInOrder()
{
    Log log;
    QVERIFY(host::runInOrder(kShares, loggedSteps(log)));
    QCOMPARE(log.taken, firstShares(kShares));
    QCOMPARE(log.kept.load(), 0);
}

void TestOrderedShares::aShareWorkedBeforeSettlingIsFinishedBeforeItIsTaken()
{
    Log log;
    host::OrderedWork steps = loggedSteps(log);
    // A copy, since the new step calls the old one after steps.take is replaced.
    const auto take = steps.take;
    steps.take = [&](qsizetype share) {
        // Exactly one must hold: worked after settling, or finished later. A failed check returns
        // from this lambda only, so the share is not logged as taken and the size check below
        // fails too.
        QVERIFY(log.workedSettled[share] != log.finished[share]);
        take(share);
    };
    QVERIFY(host::runInOrder(kShares, steps));
    QCOMPARE(log.taken.size(), size_t(kShares));
    QVERIFY(!log.workedSettled[0]); // settle() is asked only when share 0 is worked
    QVERIFY(log.finished[0]);
    // At 10 a share and a limit near 100, the last share can start only after many were taken,
    // hence after settling.
    QVERIFY(log.workedSettled[kShares - 1]);
}

void TestOrderedShares::theCallingThreadWorksSharesUntilItMaySettle()
{
    Log log;
    host::OrderedWork steps = loggedSteps(log);
    // Room for all 200 shares, so the limit cannot keep the calling thread from reaching its third
    // share.
    steps.mostKept = 10 * kShares;
    std::atomic<int> here{0};
    const auto work = steps.work;
    steps.work = [&](qsizetype share, bool settled) {
        if (std::this_thread::get_id() == log.caller)
            ++here;
        return work(share, settled);
    };
    steps.readyToSettle = [&here] { return here >= 3; };
    QVERIFY(host::runInOrder(kShares, steps));
    QVERIFY(here >= 3);
    QCOMPARE(log.taken, firstShares(kShares));
}

// A share is not started while those not taken keep 100 or more: at most
// one more share for each thread that started one at the same time.
void TestOrderedShares::keepsAboutAsMuchAsItMay()
{
    Log log;
    QVERIFY(host::runInOrder(kShares, loggedSteps(log)));
    QVERIFY2(log.mostKept <= 100 + 10 * host::shareThreads(), QByteArray::number(qint64(log.mostKept)));
}

void TestOrderedShares::settlingRefusedTakesNothingMore()
{
    Log log;
    host::OrderedWork steps = loggedSteps(log);
    // Ready once 20 steps were run: the calling thread works shares meanwhile.
    steps.readyToSettle = [&log] {
        // Helpers may be appending to threads while this reads its size.
        const std::lock_guard<std::mutex> lock(log.mutex);
        return log.threads.size() >= 20;
    };
    steps.settle = [] { return false; };
    QVERIFY(!host::runInOrder(kShares, steps));
    QVERIFY(log.taken.empty());
}

void TestOrderedShares::anExceptionIsThrownAtItsSharesTurn()
{
    Log log;
    host::OrderedWork steps = loggedSteps(log);
    const auto work = steps.work;
    steps.work = [&](qsizetype share, bool settled) {
        if (share == 57)
            throw std::runtime_error("share 57");
        return work(share, settled);
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, host::runInOrder(kShares, steps));
    // Shares 0 to 56 were taken; later ones may have been worked, but are not taken past the
    // throwing one.
    QCOMPARE(log.taken, firstShares(57));
}

void TestOrderedShares::aFaultArmedRunsEveryStepHere()
{
    FaultScope faults;
    // The steps unlink nothing; what counts is that a fault is armed.
    faults::injectHost(HostCall::Unlink, EIO);
    Log log;
    QVERIFY(host::runInOrder(kShares, loggedSteps(log)));
    QCOMPARE(log.taken, firstShares(kShares));
    QVERIFY(std::all_of(
        log.threads.begin(), log.threads.end(), [&log](std::thread::id thread) { return thread == log.caller; }));
    // 200 calls of work and one of finish make 201.
    QCOMPARE(log.threads.size(), size_t(kShares + 1)); // share 0, worked before settling, was finished
}

QTEST_GUILESS_MAIN(TestOrderedShares)
#include "test_orderedshares.moc"
