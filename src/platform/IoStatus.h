#pragma once

#include <QString>
#include <stdexcept>

// The pending I/O error: every failing file operation stores its code here,
// replacing any earlier one; a success leaves it alone. Commands look at it in
// one of two styles, a reported operation or a tested group.
namespace telkaro::io {

namespace code {
constexpr int FileNotFound = 2;
constexpr int InvalidFilename = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int ReadBeyondEnd = 100;
constexpr int DiskFull = 101;
constexpr int NotOpen = 103;
constexpr int InvalidNumericInput = 106;
// Not the host's: a record no longer holds what a search read from it.
constexpr int ChangedElsewhere = 900;
// Not the host's: another process held the file's lock for longer than we
// wait. Told as "File access denied", but no failure of the file itself.
constexpr int HeldElsewhere = 901;
} // namespace code

namespace detail {
inline thread_local int t_pending = 0;
} // namespace detail

// Inline, since a scan tests the pending error after every record.
inline void fail(int code) { detail::t_pending = code; }
inline int pending() { return detail::t_pending; }
inline int take() // returns the pending code and clears it
{
    const int code = detail::t_pending;
    detail::t_pending = 0;
    return code;
}

// The user's words for a code, without the closing full stop.
QString errorText(int code);

// Maps a host errno to the code shown to the user.
int codeForErrno(int error);

class IoError : public std::runtime_error
{
public:
    explicit IoError(int code);
    int code() const { return m_code; }
    // The text the error box shows: the code's text and a full stop.
    QString message() const { return errorText(m_code) + QLatin1Char('.'); }

private:
    int m_code;
};

// A tested group failed: the program ends once control is back in its loop.
class GroupFailed : public IoError
{
public:
    using IoError::IoError;
};

namespace detail {
// Take the pending code and throw it; out of line, off the scans' path.
[[noreturn]] void throwReported();
[[noreturn]] void throwGroupFailed();
} // namespace detail

// Reported operation: throws IoError when an error is pending (and clears it).
inline void report()
{
    if (pending())
        detail::throwReported();
}
// Tested group: throws GroupFailed when an error is pending (and clears it).
inline void testGroup()
{
    if (pending())
        detail::throwGroupFailed();
}

} // namespace telkaro::io
