/*
 * Replaces files as a whole and reads them into memory, turning errno values into io codes, with 0
 * for success. A save writes to a temporary file beside the target and renames it over the target
 * only in commit(), so a failure before that leaves the old content in place. write() and commit()
 * may be called only when openCode() is 0, since a refused target has no temporary file at all.
 */
#include "platform/SafeSave.h"

#include "platform/FileNames.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::files {
namespace {

using host::Descriptor;

// In a return statement this reads errno before the destructors of the caller's locals run, so
// their closing and unlinking cannot change the code reported.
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
    // lstat does not follow a link: one still found here is let through, and the rename replaces
    // the link itself, not the file it points to.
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
    // The data is synced before the rename, so that a crash cannot leave the target's name on
    // content that never reached the disk.
    if (host::sync(m_file->fd()) != 0)
        return errnoCode();
    m_file->takeTargetMode();
    if (const int error = m_file->name())
        return io::codeForErrno(error);
    if (host::rename(m_file->path(), m_target) != 0)
        return errnoCode();
    // Without this the destructor would still try to unlink the temporary name.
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
    // Checked before the source is opened, so a read-only target is reported even when the source
    // is missing.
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
    return readAllAsWritten(QFile::encodeName(resolve(path)), content, limit);
}

int readAllAsWritten(const QByteArray &path, QByteArray &content, qint64 limit)
{
    Descriptor in(host::open(path, O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoCode();
    // Room for the whole file and one byte more, read in place: a file read
    // at its size then needs one more read to see its end, and no copy.
    struct stat st
    {
    };
    // Anything but a regular file counts as size 0 and starts with the 4096-byte minimum.
    const qint64 size = ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    const qint64 most = limit < 0 ? std::numeric_limits<qint64>::max() : limit;
    QByteArray data(std::min<qint64>(std::max<qint64>(size + 1, 1 << 12), most), Qt::Uninitialized);
    qint64 filled = 0;
    // A file of 10000 bytes gets a buffer of 10001: one read can fill 10000 and the next returns
    // 0. Reaching the limit ends the loop too, and the content cut there counts as success.
    while (filled < most) {
        if (filled == data.size())
            data.resize(std::min<qint64>(data.size() * 2, most));
        const ssize_t n = host::read(in.get(), data.data() + filled, size_t(data.size() - filled));
        if (n < 0)
            return errnoCode();
        if (n == 0)
            break;
        filled += n;
    }
    data.truncate(filled);
    // Assigned only here, so the caller's content is untouched after an error.
    content = std::move(data);
    return 0;
}

} // namespace telkaro::files
