#include "platform/ProcessShares.h"

#include "platform/Faults.h"
#include "platform/HostCalls.h"

#include <cerrno>
#include <optional>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telkaro::host {
namespace {

// Exit codes of a share's process.
constexpr int kGiven = 0;
constexpr int kNotGiven = 1;

// A share run in a child process, which writes its bytes to a file held in
// memory: a pipe would hold the child up until this process, busy with its
// own share, came to read it.
struct Child
{
    pid_t pid = -1;
    Descriptor bytes{-1};
};

// The child's side: its share's bytes in `fd`, then out without running this
// process's exit handlers or flushing its buffers, which are the parent's. An
// exception must not leave here: the child would go on as the parent.
[[noreturn]] void giveShare(int fd, int share, const std::function<QByteArray(int)> &work)
{
    try {
        const QByteArray bytes = work(share);
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                ::_exit(kNotGiven);
            done += written;
        }
    } catch (...) {
        ::_exit(kNotGiven);
    }
    ::_exit(kGiven);
}

Child startShare(int share, const std::function<QByteArray(int)> &work)
{
    if (const int error = faults::takeHost(HostCall::Fork)) {
        errno = error;
        return {};
    }
    Descriptor bytes(::memfd_create("share", MFD_CLOEXEC));
    if (bytes.get() < 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0)
        giveShare(bytes.get(), share, work);
    if (pid < 0)
        return {};
    return {pid, std::move(bytes)};
}

// The bytes the child gave, or nothing when it did not end by giving them.
std::optional<QByteArray> collect(Child &child)
{
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != kGiven)
        return std::nullopt;
    const off_t size = ::lseek(child.bytes.get(), 0, SEEK_END);
    if (size < 0)
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(child.bytes.get(), bytes.data() + done, size_t(size - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

} // namespace

std::vector<QByteArray> runSharesInProcesses(int count, const std::function<QByteArray(int share)> &work)
{
    std::vector<QByteArray> given(std::max(count, 0));
    std::vector<Child> children;
    for (int share = 1; share < count; ++share)
        children.push_back(startShare(share, work));
    if (count > 0) {
        try {
            given[0] = work(0);
        } catch (...) {
            for (Child &child : children) {
                if (child.pid > 0)
                    collect(child);
            }
            throw;
        }
    }
    for (int share = 1; share < count; ++share) {
        Child &child = children[size_t(share - 1)];
        std::optional<QByteArray> bytes = child.pid > 0 ? collect(child) : std::nullopt;
        given[size_t(share)] = bytes ? *std::move(bytes) : work(share);
    }
    return given;
}

} // namespace telkaro::host
