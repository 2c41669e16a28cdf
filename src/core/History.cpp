#include "core/History.h"

#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace telkaro {
namespace {

constexpr qint64 kEntry = HistoryEntry::kSize;
constexpr qint64 kDayMs = qint64(24) * 60 * 60 * 1000;
// A history past its size is cut to this, so that the cut, a rewrite of the
// whole history, comes once in many changes and not at every one.
constexpr qint64 kSizeAfterCut = History::kMaxBytes / 4 * 3;

std::function<qint64()> &clock()
{
    static std::function<qint64()> now;
    return now;
}

qint64 now() { return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch(); }

[[noreturn]] void throwErrno() { throw io::IoError(io::codeForErrno(errno)); }

QByteArray hostPath(const QString &name) { return QFile::encodeName(name); }

// The history is as private as the entries it keeps.
mode_t modeOf(const QString &directoryFile)
{
    struct stat st
    {
    };
    const QByteArray path = hostPath(files::resolve(directoryFile));
    return ::stat(path.constData(), &st) == 0 ? (st.st_mode & 0777) : host::defaultFileMode();
}

qint64 sizeOf(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        throwErrno();
    return st.st_size;
}

void readExactly(int fd, char *data, qint64 size, qint64 offset)
{
    const qint64 got = host::readAllAt(fd, data, size, offset);
    if (got < 0)
        throwErrno();
    if (got < size)
        throw io::IoError(io::code::ReadBeyondEnd);
}

int writeExactly(int fd, const QByteArray &bytes, qint64 offset)
{
    return host::writeAllAt(fd, bytes.constData(), bytes.size(), offset);
}

// The records a directory file holds where pending entries point, read
// without its lock: the caller holds it, or only looks.
class RecordsNow
{
public:
    explicit RecordsNow(const QString &directoryFile)
        : m_fd(host::open(hostPath(files::resolve(directoryFile)), O_RDONLY | O_CLOEXEC))
    {}

    std::optional<EntryRecord> at(qint64 number) const
    {
        char raw[EntryRecord::kSize];
        if (m_fd.get() < 0
            || host::pread(m_fd.get(), raw, sizeof raw, number * EntryRecord::kSize) != EntryRecord::kSize)
            return std::nullopt;
        EntryRecord record;
        record.setRaw(raw);
        return record;
    }

private:
    host::Descriptor m_fd;
};

std::vector<HistoryEntry> decodeAll(const QByteArray &bytes, const std::function<bool(HistoryKind)> &wanted)
{
    std::vector<HistoryEntry> entries;
    entries.reserve(std::size_t(bytes.size() / kEntry));
    for (qint64 at = 0; at + kEntry <= bytes.size(); at += kEntry) {
        const char *raw = bytes.constData() + at;
        if (wanted && !wanted(HistoryKind(raw[HistoryEntry::kKindOffset])))
            continue;
        if (std::optional<HistoryEntry> entry = HistoryEntry::decode(raw))
            entries.push_back(*entry);
    }
    return entries;
}

} // namespace

History::History(const QString &directoryFile)
    : m_directoryFile(directoryFile)
    , m_path(fileNameFor(directoryFile))
{}

History::~History()
{
    if (m_batchAt >= 0)
        settleBatch();
}

// Entries of a change that is not in the file are no history: they go again,
// and so does a history that held nothing else.
void History::settleBatch()
{
    const RecordsNow records(m_directoryFile);
    bool anyDone = false;
    for (qint64 at = 0; at < m_batch.size(); at += kEntry) {
        const std::optional<HistoryEntry> entry = HistoryEntry::decode(m_batch.constData() + at);
        const HistoryStatus status = entry->settledBy(records.at(entry->recordNumber));
        m_batch[at + HistoryEntry::kStatusOffset] = char(status);
        anyDone = anyDone || status == HistoryStatus::Done;
    }
    if (anyDone)
        writeExactly(m_fd.get(), m_batch, m_batchAt);
    else if (m_made && m_batchAt == 0)
        host::unlink(hostPath(m_path));
    else
        host::truncate(m_fd.get(), m_batchAt);
}

QString History::fileNameFor(const QString &directoryFile)
{
    // Beside the file that holds the records, where a link leads.
    const QString resolved = files::followLinks(directoryFile);
    const int slash = resolved.lastIndexOf(QLatin1Char('/'));
    return resolved.left(slash + 1) + QLatin1Char('.') + resolved.mid(slash + 1) + QStringLiteral(".history");
}

void History::setClock(std::function<qint64()> now) { clock() = std::move(now); }

std::vector<HistoryEntry> History::read(const std::function<bool(HistoryKind)> &wanted) const
{
    host::Descriptor fd(host::open(hostPath(m_path), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return {};
        throwErrno();
    }
    QByteArray bytes(sizeOf(fd.get()), Qt::Uninitialized);
    readExactly(fd.get(), bytes.data(), bytes.size(), 0);
    std::vector<HistoryEntry> entries = decodeAll(bytes, wanted);
    const RecordsNow records(m_directoryFile);
    for (HistoryEntry &entry : entries) {
        if (entry.status == HistoryStatus::Pending)
            entry.status = entry.settledBy(records.at(entry.recordNumber));
    }
    return entries;
}

void History::openForAppend()
{
    if (m_fd.get() >= 0)
        return;
    const QByteArray path = hostPath(m_path);
    const bool isNew = !QFile::exists(m_path);
    const mode_t mode = modeOf(m_directoryFile);
    m_fd = host::Descriptor(host::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
    if (m_fd.get() < 0)
        throwErrno();
    ::fchmod(m_fd.get(), mode);
    m_made = isNew;
    if (isNew)
        host::syncFolderOf(path);
}

std::optional<HistoryEntry> History::entryAt(qint64 offset) const
{
    char bytes[kEntry];
    readExactly(m_fd.get(), bytes, kEntry, offset);
    return HistoryEntry::decode(bytes);
}

// Where the whole, sound entries end: a torn last write is left behind.
qint64 History::wholeEnd(qint64 size) const
{
    qint64 end = size - size % kEntry;
    while (end > 0 && !entryAt(end - kEntry))
        end -= kEntry;
    return end;
}

// The last entries still pending are those of a change a crash cut short:
// whether it was made is read from the file before anything changes it
// again. Returns the serial of the last entry, 0 when there is none.
qint64 History::settlePending(qint64 end) const
{
    const RecordsNow records(m_directoryFile);
    qint64 lastSerial = 0;
    for (qint64 at = end - kEntry; at >= 0; at -= kEntry) {
        const std::optional<HistoryEntry> entry = entryAt(at);
        if (!entry)
            continue;
        lastSerial = std::max(lastSerial, entry->serial);
        if (entry->status != HistoryStatus::Pending)
            break;
        const char status = char(entry->settledBy(records.at(entry->recordNumber)));
        host::pwrite(m_fd.get(), &status, 1, at + HistoryEntry::kStatusOffset);
    }
    return lastSerial;
}

bool History::pastBounds(qint64 end, qint64 adding) const
{
    if (end + adding > kMaxBytes)
        return true;
    const std::optional<HistoryEntry> oldest = end > 0 ? entryAt(0) : std::nullopt;
    return oldest && oldest->time < now() - kKeptDays * kDayMs;
}

// The history without what is past its bounds, then `adding`, in one rename.
// The entries being added stay whatever their size: they are the only copy
// of what the change is about to lose.
void History::rewriteWithin(qint64 end, const QByteArray &adding)
{
    QByteArray kept(end, Qt::Uninitialized);
    readExactly(m_fd.get(), kept.data(), end, 0);
    const qint64 oldestKept = now() - kKeptDays * kDayMs;
    qint64 from = 0;
    while (from < end) {
        const std::optional<HistoryEntry> entry = HistoryEntry::decode(kept.constData() + from);
        const bool tooOld = !entry || entry->time < oldestKept;
        if (!tooOld && end - from + adding.size() <= kSizeAfterCut)
            break;
        from += kEntry;
    }
    kept.remove(0, from);
    files::ReplacingFile replacing(m_path);
    int code = replacing.openCode();
    if (!code)
        code = replacing.write(kept.constData(), kept.size());
    if (!code)
        code = replacing.write(adding.constData(), adding.size());
    if (!code)
        code = replacing.commit();
    if (code)
        throw io::IoError(code);
    m_fd = host::Descriptor(host::open(hostPath(m_path), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    m_batchAt = kept.size();
}

void History::append(std::vector<HistoryEntry> entries)
{
    m_batch.clear();
    m_batchAt = -1;
    if (entries.empty())
        return;
    openForAppend();
    const qint64 size = sizeOf(m_fd.get());
    const qint64 end = wholeEnd(size);
    qint64 serial = settlePending(end);
    const qint64 time = now();
    QByteArray adding;
    adding.reserve(qsizetype(entries.size()) * kEntry);
    for (HistoryEntry &entry : entries) {
        entry.serial = ++serial;
        entry.time = time;
        entry.status = HistoryStatus::Pending;
        adding += entry.encoded();
    }
    if (pastBounds(end, adding.size())) {
        rewriteWithin(end, adding);
    } else {
        if (size != end && host::truncate(m_fd.get(), end) != 0)
            throwErrno();
        const int error = writeExactly(m_fd.get(), adding, end);
        if (error || host::sync(m_fd.get()) != 0) {
            const int code = io::codeForErrno(error ? error : errno);
            if (m_made && end == 0)
                host::unlink(hostPath(m_path));
            else
                host::truncate(m_fd.get(), end);
            throw io::IoError(code);
        }
        m_batchAt = end;
    }
    m_batch = adding;
}

void History::markDone()
{
    if (m_batchAt < 0 || m_fd.get() < 0)
        return;
    for (qint64 at = HistoryEntry::kStatusOffset; at < m_batch.size(); at += kEntry)
        m_batch[at] = char(HistoryStatus::Done);
    writeExactly(m_fd.get(), m_batch, m_batchAt);
    m_batch.clear();
    m_batchAt = -1;
}

void History::forget()
{
    host::Descriptor fd(host::open(hostPath(m_path), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return;
        throwErrno();
    }
    if (host::truncate(fd.get(), 0) != 0 || host::sync(fd.get()) != 0)
        throwErrno();
}

} // namespace telkaro
