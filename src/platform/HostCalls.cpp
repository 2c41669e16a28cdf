/*
 * Wraps the host's file calls. Most ask the fault seam first, and an armed fault returns the
 * failure value with errno set instead of making the call; writes also pass a byte allowance that
 * can cut them short. Loops that transfer a whole buffer, a lock that waits and an owning
 * descriptor are built on these wrappers. Cleanup and a few helpers call the host directly, so
 * they use up no armed fault.
 */
#include "platform/HostCalls.h"

#include "platform/Faults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::host {
namespace {

// True when the seam fails this call; errno then holds its error.
bool failed(HostCall call)
{
    if (const int error = faults::takeHost(call)) {
        errno = error;
        return true;
    }
    return false;
}

// The bytes a write may put out now; 0 with errno ENOSPC when none.
size_t allowance(HostCall call, size_t size)
{
    if (failed(call))
        return 0;
    const size_t allowed = size_t(faults::writeAllowance(qint64(size)));
    // An empty write also has an allowance of 0 but is no failure, which is why the callers test
    // the size again.
    if (allowed == 0 && size > 0)
        errno = ENOSPC;
    return allowed;
}

// Calls put(from, bytes) until every byte is out, since a write may put out
// fewer than it was given; returns 0 or the errno of the failure.
template <typename Put> int putAll(const char *data, qint64 size, Put put)
{
    while (size > 0) {
        const ssize_t n = put(data, size);
        if (n < 0)
            return errno;
        // Without this, a write that makes no progress and reports no error would loop forever.
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

} // namespace

int open(const QByteArray &path, int flags, mode_t mode)
{
    return failed(HostCall::Open) ? -1 : ::open(path.constData(), flags, mode);
}

int createUnique(QByteArray &pathTemplate)
{
    // mkostemp() writes the finished name into the caller's array, and data() detaches it first so
    // that no other copy changes.
    return failed(HostCall::Open) ? -1 : ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

int createUnnamed(const QByteArray &folder)
{
    // O_TMPFILE demands write access, and O_EXCL must stay out because it would forbid giving the
    // file a name later.
    return failed(HostCall::Open) ? -1 : ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int linkOpenFile(int fd, const QByteArray &path)
{
    if (failed(HostCall::Link))
        return -1;
    // Through /proc: AT_EMPTY_PATH would ask for a capability ordinary users lack.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // The /proc entry is itself a symbolic link; without AT_SYMLINK_FOLLOW the call would try to
    // link that entry instead of the open file.
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
}

int link(const QByteArray &from, const QByteArray &to)
{
    return failed(HostCall::Link) ? -1 : ::link(from.constData(), to.constData());
}

ssize_t read(int fd, void *data, size_t size) { return failed(HostCall::Read) ? -1 : ::read(fd, data, size); }

ssize_t pread(int fd, void *data, size_t size, off_t offset)
{
    return failed(HostCall::Read) ? -1 : ::pread(fd, data, size, offset);
}

ssize_t write(int fd, const void *data, size_t size)
{
    const size_t allowed = allowance(HostCall::Write, size);
    return allowed == 0 && size > 0 ? -1 : ::write(fd, data, allowed);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    const size_t allowed = allowance(HostCall::Write, size);
    return allowed == 0 && size > 0 ? -1 : ::pwrite(fd, data, allowed, offset);
}

int sync(int fd) { return failed(HostCall::Sync) ? -1 : ::fsync(fd); }

int syncFileSystem(int fd) { return failed(HostCall::Sync) ? -1 : ::syncfs(fd); }

int truncate(int fd, off_t length) { return failed(HostCall::Truncate) ? -1 : ::ftruncate(fd, length); }

int lockForWriting(int fd)
{
    if (failed(HostCall::Lock))
        return -1;
    // The zeroed fields matter: start 0 with length 0 covers the file to its end however far it
    // grows, and open-file locks require l_pid to be 0.
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

int lockForWritingWithin(int fd, int patienceMs)
{
    constexpr int kRetryMs = 50;
    for (int waited = 0;; waited += kRetryMs) {
        if (lockForWriting(fd) == 0)
            return 0;
        // Only these two errors mean that the lock is held; others fail at once. With a patience
        // of 120 it tries at 0, 50, 100 and 150 ms, so the wait is rounded up to a whole step, and
        // a patience of 0 means a single try.
        if ((errno != EAGAIN && errno != EACCES) || waited >= patienceMs)
            return -1;
        faults::waitFor(kRetryMs);
    }
}

bool lockedElsewhere(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The query overwrites the structure with a conflicting lock, or sets F_UNLCK when there is
    // none. Asking for a write lock reveals read locks too. A failed query gives false.
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

int close(int fd)
{
    if (failed(HostCall::Close)) {
        ::close(fd); // the descriptor is gone either way, as after a real failure
        return -1;
    }
    return ::close(fd);
}

int duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

int rename(const QByteArray &from, const QByteArray &to)
{
    return failed(HostCall::Rename) ? -1 : std::rename(from.constData(), to.constData());
}

int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (failed(HostCall::Rename))
        return -1;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Other errors are final, among them EEXIST for a name already taken.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link refuses an existing name too.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    // Until this succeeds the file has both names; a failure returns -1 and leaves both.
    return ::unlink(from.constData());
}

int unlink(const QByteArray &path) { return failed(HostCall::Unlink) ? -1 : ::unlink(path.constData()); }

void *loadModule(const QByteArray &path)
{
    return failed(HostCall::LoadModule) ? nullptr : ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
}

void *moduleSymbol(void *module, const char *name) { return ::dlsym(module, name); }

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Moving onto itself would otherwise close the descriptor being kept.
    if (this != &other) {
        reset();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int Descriptor::release()
{
    // This is the namespace's close(), so the fault seam can fail it. The member is emptied even
    // after a failure, since the number may soon belong to another file and must not be closed
    // twice.
    const int result = (m_fd >= 0 && close(m_fd) != 0) ? errno : 0;
    m_fd = -1;
    return result;
}

void Descriptor::reset()
{
    // Calls the host directly, so cleaning up neither meets nor uses up an armed Close fault.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int writeAll(int fd, const char *data, qint64 size)
{
    return putAll(data, size, [fd](const char *from, qint64 bytes) { return write(fd, from, size_t(bytes)); });
}

int writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    return putAll(data, size, [fd, data, offset](const char *from, qint64 bytes) {
        // The distance from the start is what is already written: at offset 100, after 30 bytes,
        // the next piece goes to 130.
        return pwrite(fd, from, size_t(bytes), off_t(offset + (from - data)));
    });
}

qint64 readAllAt(int fd, char *data, qint64 size, qint64 offset)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, data + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes read before the failure are not reported; the caller gets only -1.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

mode_t defaultFileMode()
{
    // The mask can be read only by setting it, so the next line puts it back. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // Keeps at least one character, so "/a" gives "/" rather than an empty name; "d/a" gives "d".
    const QByteArray folder = slash < 0 ? QByteArray(".") : path.left(std::max<qsizetype>(slash, 1));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace telkaro::host
