#pragma once

#include <QByteArray>
#include <sys/types.h>

// The host's file calls, each as thin as the call itself: every file the
// program reads or writes goes through here, so that the fault seam can fail
// any one of them (platform/Faults.h). Each returns what the host call
// returns and sets errno as it does.
namespace telkaro::host {

int open(const QByteArray &path, int flags, mode_t mode = 0666);
// A new file of a unique name: `pathTemplate` ends in "XXXXXX", which is
// replaced by the name made; opened for reading and writing.
int createUnique(QByteArray &pathTemplate);
// A new file in `folder` that has no name until linkOpenFile() gives it one,
// so that it goes with the process if that dies first (O_TMPFILE); mode 0600.
// Fails with EOPNOTSUPP (or EISDIR, EINVAL) where the file system has none.
int createUnnamed(const QByteArray &folder);
// Gives the open file `fd` the name `path`; fails with EEXIST when the name is taken.
int linkOpenFile(int fd, const QByteArray &path);
// A second name for the file `from`; fails with EEXIST when `to` is taken,
// and with EPERM, EOPNOTSUPP or EMLINK where the file system keeps none.
int link(const QByteArray &from, const QByteArray &to);
ssize_t read(int fd, void *data, size_t size);
ssize_t pread(int fd, void *data, size_t size, off_t offset);
ssize_t write(int fd, const void *data, size_t size);
ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
int sync(int fd);
// Flushes the whole file system that holds the open file: one flush for many
// files written together, where a sync of each would cost a disk flush each.
int syncFileSystem(int fd);
int truncate(int fd, off_t length);
// An advisory write lock on the whole file, held by the open file (not the
// process) until its last descriptor closes; fails with EAGAIN when another
// open file holds one.
int lockForWriting(int fd);
// The same, but while another open file holds the lock it tries again for
// up to `patienceMs` (waiting through the fault seam's faults::waitFor), since
// another process's rewrite takes well under a second. Fails as
// lockForWriting does once the patience runs out.
int lockForWritingWithin(int fd, int patienceMs);
// True when another open file holds a lock on the file that `fd` is open on.
bool lockedElsewhere(int fd);
int close(int fd);
// A second descriptor of the same open file, which keeps its lock.
int duplicate(int fd);
int rename(const QByteArray &from, const QByteArray &to); // replaces `to`
int renameNoReplace(const QByteArray &from, const QByteArray &to);
int unlink(const QByteArray &path);
// A module of the program's own (dlopen), its functions resolved as they are
// first called (a library loaded whole costs milliseconds more), its symbols
// kept to itself; null when it cannot be loaded. Never unloaded.
void *loadModule(const QByteArray &path);
// The address of the module's symbol `name`, or null.
void *moduleSymbol(void *module, const char *name);

// Owns a descriptor and closes it when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes it, returning 0 or the errno of the close.
    int release();
    // Gives the descriptor up, open, to the caller.
    int take()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes it, unchecked: for cleaning up after a failure.
    void reset();

private:
    int m_fd;
};

// Writes all of `size` bytes at the file's position; returns 0 or the errno
// of the failure (ENOSPC when the host wrote nothing and gave no reason).
int writeAll(int fd, const char *data, qint64 size);
// The same at `offset`, leaving the file's position as it was.
int writeAllAt(int fd, const char *data, qint64 size, qint64 offset);
// Reads `size` bytes at `offset` as pread() does, again after a read cut
// short or interrupted; returns the bytes read, fewer at the file's end, or
// -1 with errno set after a failure.
qint64 readAllAt(int fd, char *data, qint64 size, qint64 offset);
// The permissions a new file gets from open(): 0666 without the umask.
mode_t defaultFileMode();
// Fsyncs the folder that holds `path`, so that a rename in it is on the disk.
void syncFolderOf(const QByteArray &path);

} // namespace telkaro::host
