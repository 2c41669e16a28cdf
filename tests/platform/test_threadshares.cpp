/*
 * Checks host::forEachOnThreads(): how often it calls for each item, how many threads it uses, and
 * what the caller sees when a call throws. The callbacks record into locals of the test, which is
 * sound only because no call may still run after the function has returned. Row sizes are
 * multiples of host::kItemsPerThread, so they follow that constant when it changes.
 */
#include "platform/Faults.h"
#include "platform/ThreadShares.h"

#include <QSet>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>

using namespace telkaro;

class TestThreadShares : public QObject
{
    Q_OBJECT

private slots:
    void everyItemOnceOnAsManyThreadsAsItNeeds_data();
    void everyItemOnceOnAsManyThreadsAsItNeeds();
    void anExceptionIsThrownHereOnceEveryCallReturned_data();
    void anExceptionIsThrownHereOnceEveryCallReturned();
    void aFaultArmedRunsEveryItemHereInOrder();
};

void TestThreadShares::everyItemOnceOnAsManyThreadsAsItNeeds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mostThreads");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    // A second thread needs a full load for both: one item short of twice kItemsPerThread stays on
    // one thread, and the next row's exact double may use two.
    QTest::newRow("too few for a second thread") << int(host::kItemsPerThread) * 2 - 1 << 1;
    QTest::newRow("two threads' worth") << int(host::kItemsPerThread) * 2 << 2;
    // Nine loads, yet four threads at most.
    QTest::newRow("more than four threads' worth") << int(host::kItemsPerThread) * 9 << 4;
}

void TestThreadShares::everyItemOnceOnAsManyThreadsAsItNeeds()
{
    QFETCH(int, count);
    QFETCH(int, mostThreads);
    std::vector<int> calls(std::size_t(count), 0);
    std::mutex lock;
    QSet<std::thread::id> threads;
    host::forEachOnThreads(std::size_t(count), [&](std::size_t i) {
        // Needs no lock, since each item has an element of its own; the set below is shared and
        // does.
        ++calls[i];
        const std::lock_guard<std::mutex> locked(lock);
        threads.insert(std::this_thread::get_id());
    });
    // Counting the ones finds a skipped item, left at 0, as well as a repeated one, at 2.
    QCOMPARE(std::count(calls.begin(), calls.end(), 1), count);
    // Only an upper bound, as a quick thread may take the items before another gets any.
    QVERIFY(threads.size() <= mostThreads);
    // With no items the set stays empty, so that row is left out.
    if (count > 0 && mostThreads == 1) // no thread started for a few items
        QCOMPARE(threads, QSet<std::thread::id>{std::this_thread::get_id()});
}

void TestThreadShares::anExceptionIsThrownHereOnceEveryCallReturned_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("throwing");
    QTest::newRow("on this thread alone") << 10 << 3;
    QTest::newRow("among four threads, first item") << int(host::kItemsPerThread) * 4 << 0;
    QTest::newRow("among four threads, last item")
        << int(host::kItemsPerThread) * 4 << int(host::kItemsPerThread) * 4 - 1;
}

// Whichever thread takes the throwing item, the caller gets the exception,
// and no call runs on after forEachOnThreads() has returned.
void TestThreadShares::anExceptionIsThrownHereOnceEveryCallReturned()
{
    QFETCH(int, count);
    QFETCH(int, throwing);
    std::atomic<int> running{0};
    std::atomic<int> calls{0};
    bool thrown = false;
    try {
        host::forEachOnThreads(std::size_t(count), [&](std::size_t i) {
            ++running;
            ++calls;
            std::this_thread::yield();
            // Lowered before the throw, so the throwing call does not count as running. Anything
            // but 0 after the return means a call was still under way.
            --running;
            if (int(i) == throwing)
                throw std::runtime_error("item " + std::to_string(i));
        });
    } catch (const std::runtime_error &error) {
        thrown = true;
        QCOMPARE(QByteArray(error.what()), "item " + QByteArray::number(throwing));
    }
    QVERIFY(thrown);
    QCOMPARE(running.load(), 0);
    // Items not yet started may be dropped after a throw, so fewer calls than items are fine.
    QVERIFY(calls.load() <= count);
}

// Enough items for four threads, yet the n-th call is always the same one.
void TestThreadShares::aFaultArmedRunsEveryItemHereInOrder()
{
    FaultScope faults;
    // The callback makes no such call; it is enough that a fault is armed.
    faults::injectHost(HostCall::Unlink, EIO);
    const std::size_t count = host::kItemsPerThread * 4;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex lock;
    std::vector<std::size_t> order;
    QSet<std::thread::id> threads;
    host::forEachOnThreads(count, [&](std::size_t i) {
        // Locked even though one thread is expected, so that a run on several fails the comparison
        // instead of racing on the vector.
        const std::lock_guard<std::mutex> locked(lock);
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
    });
    std::vector<std::size_t> expected(count);
    std::iota(expected.begin(), expected.end(), std::size_t(0));
    QCOMPARE(order, expected);
    QCOMPARE(threads, QSet<std::thread::id>{caller});
}

QTEST_GUILESS_MAIN(TestThreadShares)
#include "test_threadshares.moc"
