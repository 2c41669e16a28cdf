#pragma once

#include <QtGlobal>
#include <functional>

// A test seam: make a chosen file operation fail with a chosen code. Tests and
// CI run as root, where permissions stop nothing, so this is how every failure
// path is walked. Production code only asks; nothing arms it but tests.
//
// It works at two depths. A directory-file routine (FileOp) fails at its entry
// with the code the routine reports, so a test walks every step of a command.
// A host call (HostCall) fails inside an operation with an errno, and writes
// can be made to stop after a number of bytes, so a test reaches the steps
// that make a save atomic: the flush, the rename, a write that falls short.
namespace telkaro {

enum class FileOp {
    Open,
    Create,
    Seek,
    Read,
    Write,
    RecordCount,
    AtEnd,
    Close,
    Erase,
    Rename,
    Replace, // the atomic rename over an existing file
    Flush,
    Count
};

enum class HostCall {
    Open, // also the creation of a unique temporary file
    Read,
    Write,
    Sync,
    Truncate,
    Lock,
    Close,
    Rename,
    Unlink,
    Link, // a file made without a name gets one, or a file a second name
    Fork, // a child process for a share of the work
    LoadModule, // a module of the program's own, loaded when first needed
    Count
};

namespace faults {

// The routine fails with the I/O code `code` after `skip` successful calls of it.
void inject(FileOp op, int code, int skip = 0);
// The host call fails with the errno `error` after `skip` successful calls of it.
void injectHost(HostCall call, int error, int skip = 0);
// From now on writes go through until `bytes` more bytes are written; the
// write that crosses the limit stops short, and the next fails with ENOSPC.
// Like every armed fault it fires once: later writes go through again.
void stopWritesAfter(qint64 bytes);
// Runs `action` just before the host call, after `skip` calls of it: what
// another process might do at that moment, so a test forces an interleaving.
void runBefore(HostCall call, std::function<void()> action, int skip = 0);
// From now on a wait for another process (a lock it holds) does not sleep
// but calls `wait` with the milliseconds it would have slept, and counts them
// as passed: a test plays out ten seconds of waiting at once.
void replaceWaits(std::function<void(int milliseconds)> wait);
void clear();

// Sleeps for `milliseconds`, or hands them to the replacement tests set.
void waitFor(int milliseconds);

namespace detail {
extern bool g_anyArmed;
int takeArmed(FileOp op);
int takeArmedHost(HostCall call);
qint64 allowedArmed(qint64 wanted);
} // namespace detail

// Called by the operations: returns the code to fail with, or 0. Inline and
// cheap while nothing is armed, since every record read or written asks.
inline int take(FileOp op) { return detail::g_anyArmed ? detail::takeArmed(op) : 0; }
// Called by the host calls: returns the errno to fail with, or 0.
inline int takeHost(HostCall call) { return detail::g_anyArmed ? detail::takeArmedHost(call) : 0; }
// How many of `wanted` bytes a write may put out now; 0 means the disk is full.
inline qint64 writeAllowance(qint64 wanted) { return detail::g_anyArmed ? detail::allowedArmed(wanted) : wanted; }
inline bool anyArmed() { return detail::g_anyArmed; }

} // namespace faults

// Clears every armed fault when a test case ends, however it ends.
struct FaultScope
{
    FaultScope() { faults::clear(); }
    ~FaultScope() { faults::clear(); }
    FaultScope(const FaultScope &) = delete;
    FaultScope &operator=(const FaultScope &) = delete;
};

} // namespace telkaro
