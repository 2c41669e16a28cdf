#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

namespace telkaro::host {

// Runs `work(share)` for the shares 0 to `count` - 1 at the same time, share
// 0 in this process and each of the others in a child process of its own,
// and returns what each gave, in share order. Processes rather than threads
// for work that spends its time in a library holding its state behind one
// lock (libphonenumber's patterns): each process has its own copy, so no share
// waits for another. A child starts as a copy of this process, so `work`
// reads what this one holds; it must be called while no other thread runs.
// A share whose process cannot be started, or that ends in any other way
// than by giving its bytes, is run here afterwards: the result is the same.
std::vector<QByteArray> runSharesInProcesses(int count, const std::function<QByteArray(int share)> &work);

} // namespace telkaro::host
