#include "platform/ThreadShares.h"

#include "platform/Faults.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace telkaro::host {

void forEachOnThreads(std::size_t count, const std::function<void(std::size_t)> &work)
{
    constexpr std::size_t kMostThreads = 4;
    std::atomic<std::size_t> next{0};
    std::mutex thrownLock;
    std::exception_ptr thrown;
    const auto takeItems = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                work(i);
        } catch (...) {
            // No item is started after it; the first one thrown goes on here.
            next.store(count, std::memory_order_relaxed);
            const std::lock_guard<std::mutex> locked(thrownLock);
            if (!thrown)
                thrown = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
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
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace telkaro::host
