#pragma once

#include <QtGlobal>
#include <functional>

namespace telkaro::host {

// How many threads work shares at once: the cores this process may use, at most
// kMostShareThreads. Copying a file's pages from the page cache is most of a
// scan's time, and more copies at once than this only wait for the memory.
constexpr int kMostShareThreads = 8;
int shareThreads();

// The steps of work cut in shares that threads do at once while the calling
// thread takes each share's result in share order.
struct OrderedWork
{
    // A share's work, on any thread; `settled` says whether settle() has
    // said yes. Returns how many things the share keeps until it is taken.
    std::function<qsizetype(qsizetype share, bool settled)> work;
    // The rest of the work of a share worked before settle() said yes; on
    // any thread. Returns how many things the share keeps now.
    std::function<qsizetype(qsizetype share)> finish;
    // On the calling thread, when the first share worked unsettled is the
    // next to take; false ends the run there, with nothing more taken.
    std::function<bool()> settle;
    // Whether settle() would answer at once; until then the calling thread
    // works shares too.
    std::function<bool()> readyToSettle;
    // On the calling thread, in share order; may throw, which ends the run.
    std::function<void(qsizetype share)> take;
    // The shares not yet taken keep at most about this many things: a share
    // is not started while they keep more.
    qsizetype mostKept = 0;
};

// Runs the shares 0 to `count` - 1 through `steps` on up to shareThreads()
// threads, the calling one among them; false when settle() said no. An
// exception a step throws on another thread is thrown here when its share
// is the next to take. While a test has a fault armed every step runs on
// the calling thread, in share order, so that the n-th call of an operation
// is always the same one.
bool runInOrder(qsizetype count, const OrderedWork &steps);

} // namespace telkaro::host
