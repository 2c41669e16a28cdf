#include "platform/ThreadShares.h"

#include "platform/Faults.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace telkaro::host {

int shareThreads()
{
    static const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMostShareThreads);
    return threads;
}

void runSharesOnThreads(qsizetype count, const std::function<void(qsizetype share)> &work)
{
    if (faults::anyArmed() || count <= 1) {
        for (qsizetype share = 0; share < count; ++share)
            work(share);
        return;
    }
    // Each thread takes the next share not yet taken, so a slow share holds
    // up no other.
    std::atomic<qsizetype> next{0};
    std::vector<std::exception_ptr> thrown(count);
    const auto takeShares = [&] {
        for (qsizetype share = next++; share < count; share = next++) {
            try {
                work(share);
            } catch (...) {
                thrown[share] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const qsizetype helping = std::min<qsizetype>(shareThreads(), count) - 1;
    helpers.reserve(helping);
    try {
        for (qsizetype i = 0; i < helping; ++i)
            helpers.emplace_back(takeShares);
    } catch (const std::system_error &) {
        // No thread to be had: the threads there are take the rest.
    }
    takeShares();
    for (std::thread &helper : helpers)
        helper.join();
    for (const std::exception_ptr &exception : thrown) {
        if (exception)
            std::rethrow_exception(exception);
    }
}

} // namespace telkaro::host
