#pragma once

// A test seam: make a chosen file operation fail with a chosen code. Tests and
// CI run as root, where permissions stop nothing, so this is how every failure
// path is walked. Production code only asks; nothing arms it but tests.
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
    SaveFile, // a whole-file save (settings, extra text, copies)
    Count
};

namespace faults {

// The operation fails with `code` after `skip` successful calls of it.
void inject(FileOp op, int code, int skip = 0);
void clear();
namespace detail {
extern bool g_anyArmed;
int takeArmed(FileOp op);
} // namespace detail

// Called by the operations: returns the code to fail with, or 0. Inline and
// cheap while nothing is armed, since every record read or written asks.
inline int take(FileOp op) { return detail::g_anyArmed ? detail::takeArmed(op) : 0; }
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
