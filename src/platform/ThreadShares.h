#pragma once

#include <cstddef>
#include <functional>

namespace telkaro::host {

// Calls `work(i)` once for every i below `count`, in no set order, on a
// thread for each kItemsPerThread items, this one among them and four at
// most: for many small file operations, whose cost is the kernel's and
// spreads over processors, each item on data of its own. Where no thread can
// be started, this one does all. While a test has a fault armed, this one
// does all in order, so that the n-th call of an operation is always the
// same one. Returns once every call has returned.
void forEachOnThreads(std::size_t count, const std::function<void(std::size_t)> &work);

constexpr std::size_t kItemsPerThread = 500;

} // namespace telkaro::host
