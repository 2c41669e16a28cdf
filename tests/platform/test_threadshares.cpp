#include "platform/ThreadShares.h"

#include <QSet>
#include <QtTest>
#include <mutex>
#include <thread>

using namespace telkaro;

class TestThreadShares : public QObject
{
    Q_OBJECT

private slots:
    void everyItemOnceOnAsManyThreadsAsItNeeds_data();
    void everyItemOnceOnAsManyThreadsAsItNeeds();
};

void TestThreadShares::everyItemOnceOnAsManyThreadsAsItNeeds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mostThreads");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("too few for a second thread") << int(host::kItemsPerThread) * 2 - 1 << 1;
    QTest::newRow("two threads' worth") << int(host::kItemsPerThread) * 2 << 2;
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
        ++calls[i];
        const std::lock_guard<std::mutex> locked(lock);
        threads.insert(std::this_thread::get_id());
    });
    QCOMPARE(std::count(calls.begin(), calls.end(), 1), count);
    QVERIFY(threads.size() <= mostThreads);
    if (count > 0 && mostThreads == 1) // no thread started for a few items
        QCOMPARE(threads, QSet<std::thread::id>{std::this_thread::get_id()});
}

QTEST_GUILESS_MAIN(TestThreadShares)
#include "test_threadshares.moc"
