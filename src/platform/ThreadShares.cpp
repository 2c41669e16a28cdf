/*
 * Shares the indexes below a count among the calling thread and its helpers, all drawing from one
 * atomic counter until it reaches the count.
 */
#include "platform/ThreadShares.h"

#include "platform/Faults.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace telkaro::host {

void forEachOnThreads(std::size_t count, const std::function<void(std::size_t)> &work)
{
    constexpr std::size_t kMostThreads = 4;
    std::atomic<std::size_t> next{0};
    const auto takeItems = [&] {
        // Relaxed order is enough: fetch_add alone makes each index unique, and join() makes the
        // helpers' results visible to the caller.
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    // 999 items give one thread, 1000 two, 2000 or more four.
    const std::size_t threads
        = faults::anyArmed() ? 1 : std::clamp<std::size_t>(count / kItemsPerThread, 1, kMostThreads);
    try {
        while (helpers.size() + 1 < threads)
            helpers.emplace_back(takeItems);
    } catch (const std::system_error &) {
        // Fewer threads: those there are take the rest.
    }
    takeItems();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace telkaro::host
