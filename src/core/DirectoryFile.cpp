/*
 * Moves records between callers and one locked file through two memory buffers, and creates,
 * renames and removes that file. A seek sets the record position; the next read or write works
 * there and moves it on. Consecutive writes gather in the write buffer, which goes to the file
 * when it is full, when a write lands elsewhere, before a buffered read, and on flush or close.
 * Failures end up as a pending code, so a caller tests it between steps. Erasing, renaming and
 * replacing are refused while the file is open.
 */
#include "core/DirectoryFile.h"

#include "core/EntryRecord.h"
#include "platform/Faults.h"
#include "platform/FileNames.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"
#include "platform/NewFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace telkaro {
namespace {

// A whole number of records, 135 * 1024 = 138240 bytes, so the write buffer reaches the limit
// exactly with its 1024th record.
constexpr qint64 kWindowBytes = qint64(DirectoryFile::kRecordSize) * 1024;

qint64 sizeOf(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
}

// True when `path` still names the file open on `fd`: another process may
// have renamed a new file over the name between our open and our lock.
bool stillNamedBy(int fd, const QByteArray &path)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// The name changing under us again and again would take another process
// renaming in a loop; after this many tries the file counts as held.
constexpr int kOpenTries = 100;

QByteArray hostPath(const QString &name) { return QFile::encodeName(files::resolve(name)); }

void failWithErrno() { io::fail(io::codeForErrno(errno)); }

} // namespace

// Closing writes out what is still gathered, but a failure of that is dropped here; only an
// explicit close() lets the caller see it. A code already pending is set aside and put back.
DirectoryFile::~DirectoryFile()
{
    const int pending = io::take();
    closeQuietly();
    io::take();
    if (pending)
        io::fail(pending);
}

bool DirectoryFile::failIfInjected(FileOp op)
{
    if (const int code = faults::take(op)) {
        io::fail(code);
        return true;
    }
    return false;
}

bool DirectoryFile::ensureOpen(int codeWhenClosed)
{
    if (isOpen())
        return true;
    io::fail(codeWhenClosed);
    return false;
}

bool DirectoryFile::openLocked()
{
    closeQuietly();
    const QByteArray path = hostPath(m_name);
    if (files::isReadOnly(QFile::decodeName(path))) {
        io::fail(io::code::AccessDenied);
        return false;
    }
    for (int tries = 0; tries < kOpenTries; ++tries) {
        // Non-blocking, so that a FIFO under the name cannot hold us up before it is refused.
        const int fd = host::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            failWithErrno();
            return false;
        }
        if (!lockOpened(fd)) {
            host::close(fd);
            return false;
        }
        // This test must follow the lock: until we hold it, the previous holder may still rename a
        // new file over the name, and our lock would be on the replaced one.
        if (stillNamedBy(fd, path)) {
            adopt(fd);
            return true;
        }
        host::close(fd);
    }
    io::fail(io::code::AccessDenied);
    return false;
}

bool DirectoryFile::lockOpened(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        io::fail(io::code::AccessDenied);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (host::lockForWritingWithin(fd, kLockPatienceMs) == 0)
        return true;
    // Either errno may mean that another process holds the lock; any other is a failure of the
    // call itself.
    const bool held = errno == EAGAIN || errno == EACCES;
    held ? io::fail(io::code::HeldElsewhere) : failWithErrno();
    return false;
}

// Takes ownership of `fd`. The buffers are emptied so that nothing of an earlier file is served or
// written; m_readStart can stay, since no record fits in an empty window.
void DirectoryFile::adopt(int fd)
{
    m_fd = fd;
    m_position = 0;
    m_size = sizeOf(fd);
    m_sizeOnDisk = m_size;
    m_readBuffer.clear();
    m_writeBuffer.clear();
}

void DirectoryFile::openExisting()
{
    if (!failIfInjected(FileOp::Open))
        openLocked();
}

void DirectoryFile::create()
{
    if (failIfInjected(FileOp::Create))
        return;
    closeQuietly();
    const QByteArray path = hostPath(m_name);
    if (files::isReadOnly(QFile::decodeName(path))) {
        io::fail(io::code::AccessDenied);
        return;
    }
    files::NewFile made(path, path);
    int error = made.openError();
    if (error == 0) {
        made.takeTargetMode();
        error = made.name();
    }
    if (error) {
        io::fail(io::codeForErrno(error));
        return;
    }
    // `made` ends with this function, so the handle takes a duplicate of its descriptor to keep.
    adopt(host::duplicate(made.fd()));
    made.placed();
}

void DirectoryFile::adoptNew(host::Descriptor fd)
{
    closeQuietly();
    adopt(fd.take());
}

host::Descriptor DirectoryFile::holdLock() const { return host::Descriptor(isOpen() ? host::duplicate(m_fd) : -1); }

// Only a negative position is refused. One past the end is accepted, and a read there fails with
// ReadBeyondEnd.
void DirectoryFile::seekChecked(qint64 record)
{
    if (failIfInjected(FileOp::Seek) || !ensureOpen(io::code::NotOpen))
        return;
    if (record < 0) {
        io::fail(131); // a negative position, as the host would call it
        return;
    }
    m_position = record;
}

void DirectoryFile::readChecked(EntryRecord &record)
{
    if (failIfInjected(FileOp::Read) || !ensureOpen(io::code::NotOpen) || !writeOut())
        return;
    const qint64 offset = m_position * kRecordSize;
    const qint64 windowEnd = m_readStart + m_readBuffer.size();
    // A refill starts at the wanted record, which favours forward scans: from record 10 it covers
    // bytes 1350 to 139589 of a long enough file, so records 10 to 1033 need no further call,
    // while record 9 or 1034 refills it.
    if (offset < m_readStart || offset + kRecordSize > windowEnd) {
        m_readBuffer.resize(kWindowBytes);
        const ssize_t got = host::pread(m_fd, m_readBuffer.data(), kWindowBytes, offset);
        if (got < 0) {
            m_readBuffer.clear();
            failWithErrno();
            return;
        }
        m_readBuffer.resize(got);
        m_readStart = offset;
    }
    if (offset + kRecordSize > m_readStart + m_readBuffer.size()) {
        io::fail(io::code::ReadBeyondEnd);
        return;
    }
    record.setRaw(m_readBuffer.constData() + (offset - m_readStart));
    ++m_position;
}

const char *DirectoryFile::readRecords(qint64 count)
{
    if (failIfInjected(FileOp::Read) || !ensureOpen(io::code::NotOpen) || !writeOut())
        return nullptr;
    const qint64 offset = m_position * kRecordSize;
    m_readBuffer.resize(count * kRecordSize);
    m_readStart = offset;
    const qint64 got = readFully(m_readBuffer.data(), m_readBuffer.size(), offset);
    // The bytes that did arrive remain a valid window from `offset`; the -1 of a failed call
    // becomes an empty one. The position does not move.
    if (got < m_readBuffer.size()) {
        m_readBuffer.resize(std::max<qint64>(got, 0));
        return nullptr;
    }
    m_position += count;
    return m_readBuffer.constData();
}

bool DirectoryFile::readRecordsAt(qint64 first, qint64 count, char *into) const
{
    if (failIfInjected(FileOp::Read))
        return false;
    if (!isOpen()) {
        io::fail(io::code::NotOpen);
        return false;
    }
    // A const method cannot write the gathered records out first, and reading the file would miss
    // them.
    Q_ASSERT(m_writeBuffer.isEmpty());
    const qint64 wanted = count * kRecordSize;
    return readFully(into, wanted, first * kRecordSize) == wanted;
}

qint64 DirectoryFile::readFully(char *into, qint64 wanted, qint64 offset) const
{
    const qint64 got = host::readAllAt(m_fd, into, wanted, offset);
    if (got < 0) {
        failWithErrno();
        return -1;
    }
    if (got < wanted) {
        // Another program shortened the file since it was counted.
        io::fail(io::code::ReadBeyondEnd);
    }
    return got;
}

// Success may mean only that the record is gathered: a disk failure can surface in the later call
// that sends the buffer out.
void DirectoryFile::write(const EntryRecord &record)
{
    if (failIfInjected(FileOp::Write) || !ensureOpen(io::code::AccessDenied))
        return;
    const qint64 offset = m_position * kRecordSize;
    // Only a record that continues the gathered run may join it. With records 5 and 6 gathered,
    // the run starts at byte 675 and ends at 945, so record 7 joins it, while record 9 sends it
    // out first.
    if (!m_writeBuffer.isEmpty() && offset != m_writeStart + m_writeBuffer.size() && !writeOut())
        return;
    if (m_writeBuffer.isEmpty()) {
        m_writeStart = offset;
        m_writeBuffer.reserve(kWindowBytes);
    }
    m_writeBuffer.append(record.raw(), kRecordSize);
    // The window may hold this record's old bytes.
    m_readBuffer.clear();
    m_size = std::max(m_size, offset + kRecordSize);
    ++m_position;
    if (m_writeBuffer.size() >= kWindowBytes)
        writeOut();
}

bool DirectoryFile::writeOut()
{
    if (m_writeBuffer.isEmpty())
        return true;
    // A failed write must leave the file as it was: what it overwrites is kept
    // to be put back, and what it appends is cut off again.
    QByteArray overwritten(std::clamp<qint64>(m_sizeOnDisk - m_writeStart, 0, m_writeBuffer.size()), Qt::Uninitialized);
    // `overwritten` covers just the part of the run inside the file on disk: with 1350 bytes there
    // and a run of 270 from byte 1215, 135 bytes are kept and the other 135 are new. A pure append
    // keeps none.
    if (!overwritten.isEmpty()
        && host::pread(m_fd, overwritten.data(), overwritten.size(), m_writeStart) != overwritten.size()) {
        failWithErrno();
        m_writeBuffer.clear();
        m_size = m_sizeOnDisk;
        return false;
    }
    if (const int error = writeAt(m_writeBuffer, m_writeStart)) {
        io::fail(io::codeForErrno(error));
        writeAt(overwritten, m_writeStart);
        host::truncate(m_fd, m_sizeOnDisk);
        // The gathered records are given up, so the size must stop counting them.
        m_writeBuffer.clear();
        m_size = m_sizeOnDisk;
        return false;
    }
    m_sizeOnDisk = std::max(m_sizeOnDisk, m_writeStart + m_writeBuffer.size());
    m_writeBuffer.resize(0); // keeps its memory for the records that follow
    return true;
}

int DirectoryFile::writeAt(const QByteArray &bytes, qint64 offset) const
{
    return host::writeAllAt(m_fd, bytes.constData(), bytes.size(), offset);
}

qint64 DirectoryFile::recordCount()
{
    if (failIfInjected(FileOp::RecordCount) || !ensureOpen(io::code::NotOpen))
        return -1;
    // Counts whole records, gathered ones included: 400 bytes give 2, and the last 130 are left
    // out.
    return m_size / kRecordSize;
}

bool DirectoryFile::atEnd()
{
    // True after a failure too, so that a loop running until the end stops.
    if (failIfInjected(FileOp::AtEnd) || !ensureOpen(io::code::NotOpen))
        return true;
    return m_position * kRecordSize >= m_size;
}

void DirectoryFile::close()
{
    // An injected failure returns before anything is closed, so the file stays open and locked.
    if (failIfInjected(FileOp::Close) || !ensureOpen(io::code::NotOpen))
        return;
    closeQuietly();
}

void DirectoryFile::closeQuietly()
{
    if (!isOpen())
        return;
    writeOut();
    if (host::close(m_fd) != 0)
        failWithErrno();
    // Forgotten even when the close failed, because the number may soon belong to another file and
    // must not be closed twice.
    m_fd = -1;
    m_readBuffer.clear();
}

void DirectoryFile::flush()
{
    if (failIfInjected(FileOp::Flush) || !ensureOpen(io::code::NotOpen) || !writeOut())
        return;
    if (host::sync(m_fd) != 0)
        failWithErrno();
}

void DirectoryFile::erase()
{
    if (failIfInjected(FileOp::Erase))
        return;
    if (isOpen() || files::isReadOnly(files::resolve(m_name))) {
        io::fail(io::code::AccessDenied);
        return;
    }
    if (host::unlink(hostPath(m_name)) != 0)
        failWithErrno();
}

void DirectoryFile::rename(const QString &newName)
{
    if (failIfInjected(FileOp::Rename))
        return;
    if (isOpen() || files::exists(newName)) {
        io::fail(io::code::AccessDenied);
        return;
    }
    // Another process may make the new name after the test above, so the rename itself must refuse
    // to replace.
    if (host::renameNoReplace(hostPath(m_name), QFile::encodeName(newName)) != 0) {
        failWithErrno();
        return;
    }
    m_name = newName;
}

void DirectoryFile::replace(const QString &target)
{
    if (failIfInjected(FileOp::Replace))
        return;
    const QString resolvedTarget = files::resolve(target);
    if (isOpen() || files::isReadOnly(resolvedTarget)) {
        io::fail(io::code::AccessDenied);
        return;
    }
    const QByteArray from = hostPath(m_name);
    const QByteArray to = QFile::encodeName(resolvedTarget);
    // The old file's mode has to be read before the rename, which takes its name away.
    struct stat st
    {
    };
    if (::stat(to.constData(), &st) == 0)
        ::chmod(from.constData(), st.st_mode & 07777); // the file keeps its permissions
    if (host::rename(from, to) != 0) {
        failWithErrno();
        return;
    }
    // The new name is an entry in the folder, so the folder too must reach the disk for the rename
    // to survive a power cut.
    host::syncFolderOf(to);
    m_name = target;
}

} // namespace telkaro
