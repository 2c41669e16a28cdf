#include "platform/OrderedShares.h"

#include "platform/Faults.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace telkaro::host {
namespace {

// Worked: worked before settle() said yes, its finish still to come.
enum class Stage { Waiting, Running, Worked, Done };

class OrderedRun
{
public:
    OrderedRun(qsizetype count, const OrderedWork &steps)
        : m_steps(steps)
        , m_count(count)
        , m_stages(count, Stage::Waiting)
        , m_kept(count, 0)
        , m_thrown(count)
    {}
    ~OrderedRun() { stopHelpers(); }
    OrderedRun(const OrderedRun &) = delete;
    OrderedRun &operator=(const OrderedRun &) = delete;

    void startHelpers(qsizetype helpers);
    bool takeAll();

private:
    qsizetype nextForHelper() const;
    // Runs the share's next step; `lock` is held before and after, not while
    // the step runs.
    void runStep(std::unique_lock<std::mutex> &lock, qsizetype share);
    bool takeWhenDone(std::unique_lock<std::mutex> &lock, qsizetype share);
    void help();
    void stopHelpers();

    const OrderedWork &m_steps;
    const qsizetype m_count;
    std::mutex m_mutex;
    std::condition_variable m_forHelpers;
    std::condition_variable m_forTaker;
    std::vector<Stage> m_stages;
    std::vector<qsizetype> m_kept;
    std::vector<std::exception_ptr> m_thrown;
    std::vector<std::thread> m_helpers;
    qsizetype m_nextStart = 0; // the first share not yet started
    qsizetype m_taken = 0;
    qsizetype m_keptTotal = 0; // by the shares started and not taken
    bool m_settled = false;
    bool m_stopping = false;
};

void OrderedRun::startHelpers(qsizetype helpers)
{
    try {
        for (qsizetype i = 0; i < helpers; ++i)
            m_helpers.emplace_back([this] { help(); });
    } catch (const std::system_error &) {
        // No thread to be had: the threads there are do the rest.
    }
}

// A finish comes first: the taker waits for it.
qsizetype OrderedRun::nextForHelper() const
{
    if (m_settled) {
        for (qsizetype share = m_taken; share < m_nextStart; ++share) {
            if (m_stages[share] == Stage::Worked)
                return share;
        }
    }
    if (m_nextStart < m_count && m_keptTotal < m_steps.mostKept)
        return m_nextStart;
    return -1;
}

void OrderedRun::runStep(std::unique_lock<std::mutex> &lock, qsizetype share)
{
    const bool starting = m_stages[share] == Stage::Waiting;
    const bool settled = m_settled;
    if (starting)
        m_nextStart = share + 1;
    m_stages[share] = Stage::Running;
    lock.unlock();
    qsizetype kept = 0;
    bool threw = false;
    try {
        kept = starting ? m_steps.work(share, settled) : m_steps.finish(share);
    } catch (...) {
        m_thrown[share] = std::current_exception();
        threw = true;
    }
    lock.lock();
    m_keptTotal += kept - m_kept[share];
    m_kept[share] = kept;
    m_stages[share] = starting && !settled && !threw ? Stage::Worked : Stage::Done;
    m_forTaker.notify_one();
}

void OrderedRun::help()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const qsizetype share = nextForHelper();
        if (share >= 0)
            runStep(lock, share);
        else
            m_forHelpers.wait(lock);
    }
}

bool OrderedRun::takeAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (qsizetype share = 0; share < m_count; ++share) {
        if (!takeWhenDone(lock, share))
            return false;
    }
    return true;
}

// The taker does a share's step itself rather than wait for a helper to
// start it, and works the shares after it while settle() would wait.
bool OrderedRun::takeWhenDone(std::unique_lock<std::mutex> &lock, qsizetype share)
{
    while (m_stages[share] != Stage::Done) {
        if (m_stages[share] == Stage::Worked && !m_settled) {
            const qsizetype other = nextForHelper();
            if (other >= 0 && !m_steps.readyToSettle()) {
                runStep(lock, other);
                continue;
            }
            lock.unlock();
            const bool settled = m_steps.settle();
            lock.lock();
            if (!settled)
                return false;
            m_settled = true;
            m_forHelpers.notify_all();
        } else if (m_stages[share] != Stage::Running) {
            runStep(lock, share);
        } else {
            m_forTaker.wait(lock);
        }
    }
    lock.unlock();
    if (m_thrown[share])
        std::rethrow_exception(m_thrown[share]);
    m_steps.take(share);
    lock.lock();
    const bool wasFull = m_keptTotal >= m_steps.mostKept;
    m_keptTotal -= m_kept[share];
    m_kept[share] = 0;
    m_taken = share + 1;
    if (wasFull)
        m_forHelpers.notify_all();
    return true;
}

void OrderedRun::stopHelpers()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_forHelpers.notify_all();
    for (std::thread &helper : m_helpers)
        helper.join();
}

} // namespace

// The cores this process may run on, which a pinned or confined process has
// fewer of than the machine.
int shareThreads()
{
    static const int threads = [] {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        const int count = ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores)
                                                                             : int(std::thread::hardware_concurrency());
        return std::clamp(count, 1, kMostShareThreads);
    }();
    return threads;
}

bool runInOrder(qsizetype count, const OrderedWork &steps)
{
    OrderedRun run(count, steps);
    if (!faults::anyArmed())
        run.startHelpers(std::min<qsizetype>(shareThreads(), count) - 1);
    return run.takeAll();
}

} // namespace telkaro::host
