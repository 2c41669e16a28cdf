#include "platform/SafeSave.h"

#include "platform/FileNames.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::files {
namespace {

using host::Descriptor;

int errnoCode() { return io::codeForErrno(errno); }

int writeAll(int fd, const char *data, qint64 size)
{
    const int error = host::writeAll(fd, data, size);
    return error ? io::codeForErrno(error) : 0;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target)
    : m_target(QFile::encodeName(resolve(target)))
{
    struct stat st
    {
    };
    const bool there = ::lstat(m_target.constData(), &st) == 0;
    if (there && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        m_openCode = io::code::AccessDenied;
        return;
    }
    if (there && S_ISREG(st.st_mode) && isReadOnly(QFile::decodeName(m_target))) {
        m_openCode = io::code::AccessDenied;
        return;
    }
    m_file.emplace(m_target);
    if (const int error = m_file->openError())
        m_openCode = io::codeForErrno(error);
}

int ReplacingFile::write(const char *data, qint64 size) { return writeAll(m_file->fd(), data, size); }

int ReplacingFile::commit()
{
    if (host::sync(m_file->fd()) != 0)
        return errnoCode();
    m_file->takeTargetMode();
    if (const int error = m_file->name())
        return io::codeForErrno(error);
    if (host::rename(m_file->path(), m_target) != 0)
        return errnoCode();
    m_file->placed();
    host::syncFolderOf(m_target);
    return 0;
}

int saveAtomically(const QString &target, const QByteArray &content)
{
    ReplacingFile temporary(target);
    if (const int code = temporary.openCode())
        return code;
    if (const int code = temporary.write(content.constData(), content.size()))
        return code;
    return temporary.commit();
}

int copyAtomically(const QString &source, const QString &target)
{
    if (isReadOnly(resolve(target)))
        return io::code::AccessDenied;
    Descriptor in(host::open(QFile::encodeName(resolve(source)), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoCode();
    ReplacingFile temporary(target);
    if (const int code = temporary.openCode())
        return code;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = host::read(in.get(), block.data(), block.size());
        if (n < 0)
            return errnoCode();
        if (n == 0)
            break;
        if (const int code = temporary.write(block.constData(), n))
            return code;
    }
    return temporary.commit();
}

int readAll(const QString &path, QByteArray &content, qint64 limit)
{
    Descriptor in(host::open(QFile::encodeName(resolve(path)), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoCode();
    QByteArray data;
    // Room for the whole file at once, so a large one is not copied as it grows.
    struct stat st
    {
    };
    if (::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode))
        data.reserve(limit < 0 ? st.st_size : std::min<qint64>(st.st_size, limit));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 room = limit < 0 ? block.size() : std::min<qint64>(block.size(), limit - data.size());
        if (room == 0)
            break;
        const ssize_t n = host::read(in.get(), block.data(), room);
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
