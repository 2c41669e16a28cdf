#include "platform/SafeSave.h"

#include "platform/FileNames.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::files {
namespace {

int errnoCode() { return io::codeForErrno(errno); }

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int result = (m_fd >= 0 && host::close(m_fd) != 0) ? errnoCode() : 0;
        m_fd = -1;
        return result;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

int writeAll(int fd, const char *data, qint64 size)
{
    const int error = host::writeAll(fd, data, size);
    return error ? io::codeForErrno(error) : 0;
}

// The temporary file lives beside the target so the final rename stays on one file system.
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const QByteArray &target)
        : m_target(target)
        , m_path(target + ".XXXXXX")
        , m_fd(host::createUnique(m_path))
    {}
    ~TemporaryBeside()
    {
        m_fd.reset();
        if (!m_committed)
            host::unlink(m_path);
    }
    TemporaryBeside(const TemporaryBeside &) = delete;
    TemporaryBeside &operator=(const TemporaryBeside &) = delete;

    int openCode() const { return m_fd.get() < 0 ? errnoCode() : 0; }
    int fd() const { return m_fd.get(); }

    int commit()
    {
        if (host::sync(m_fd.get()) != 0)
            return errnoCode();
        struct stat st
        {
        };
        const mode_t mode = ::stat(m_target.constData(), &st) == 0 ? (st.st_mode & 07777) : defaultMode();
        ::fchmod(m_fd.get(), mode);
        if (const int code = m_fd.release())
            return code;
        if (host::rename(m_path, m_target) != 0)
            return errnoCode();
        m_committed = true;
        host::syncFolderOf(m_target);
        return 0;
    }

private:
    static mode_t defaultMode()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

    QByteArray m_target;
    QByteArray m_path;
    Descriptor m_fd;
    bool m_committed = false;
};

int checkTarget(const QString &target) { return isReadOnly(target) ? io::code::AccessDenied : 0; }

} // namespace

int saveAtomically(const QString &target, const QByteArray &content)
{
    const QString resolved = resolve(target);
    if (const int code = checkTarget(resolved))
        return code;
    TemporaryBeside temporary(QFile::encodeName(resolved));
    if (const int code = temporary.openCode())
        return code;
    if (const int code = writeAll(temporary.fd(), content.constData(), content.size()))
        return code;
    return temporary.commit();
}

int copyAtomically(const QString &source, const QString &target)
{
    const QString resolved = resolve(target);
    if (const int code = checkTarget(resolved))
        return code;
    Descriptor in(host::open(QFile::encodeName(resolve(source)), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoCode();
    TemporaryBeside temporary(QFile::encodeName(resolved));
    if (const int code = temporary.openCode())
        return code;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = host::read(in.get(), block.data(), block.size());
        if (n < 0)
            return errnoCode();
        if (n == 0)
            break;
        if (const int code = writeAll(temporary.fd(), block.constData(), n))
            return code;
    }
    return temporary.commit();
}

int readAll(const QString &path, QByteArray &content)
{
    Descriptor in(host::open(QFile::encodeName(resolve(path)), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoCode();
    QByteArray data;
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = host::read(in.get(), block.data(), block.size());
        if (n < 0)
            return errnoCode();
        if (n == 0)
            break;
        data.append(block.constData(), n);
    }
    content = data;
    return 0;
}

} // namespace telkaro::files
