#pragma once

#include <QtGlobal>
#include <functional>

namespace telkaro::host {

// How many shares of a scan run at once: the machine's cores, at most
// kMostShareThreads. Copying a file's pages from the page cache is most of a
// scan's time, and more copies at once than this only wait for the memory.
constexpr int kMostShareThreads = 8;
int shareThreads();

// Runs `work(share)` once for each of the shares 0 to `count` - 1 on up to
// shareThreads() threads, the calling one among them, and returns when all
// are done; an exception a share throws is thrown here afterwards (the first
// share's that threw). While a test has a fault armed the shares run in turn
// on the calling thread, so that the n-th call of an operation is always the
// same one.
void runSharesOnThreads(qsizetype count, const std::function<void(qsizetype share)> &work);

} // namespace telkaro::host
