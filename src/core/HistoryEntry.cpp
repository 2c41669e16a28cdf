/*
 * Translates a history entry to and from its fixed block of bytes, and decides whether an
 * announced change took place. encoded() lays the fields out at the offsets below and seals them
 * with a check; decode() accepts a block only when its magic, check, kind and status all hold. The
 * status byte stays outside the check, so that it can be rewritten alone. settledBy() works from
 * the records, not from the stored status.
 */
#include "core/HistoryEntry.h"

#include <QtEndian>
#include <cstring>

namespace telkaro {
namespace {

constexpr char kMagic[4] = {'T', 'K', 'H', '1'};
constexpr int kSerialAt = 4;
constexpr int kTimeAt = 12;
constexpr int kKindAt = HistoryEntry::kKindOffset;
constexpr int kRecordNumberAt = 22;
constexpr int kRestoredAt = 30;
constexpr int kBeforeAt = 38;
constexpr int kAfterAt = kBeforeAt + EntryRecord::kSize;
constexpr int kCheckAt = kAfterAt + EntryRecord::kSize;
// The two records take what the 38 bytes before them and the 4 of the check leave: 312 - 42 = 270,
// so 135 each. A change to the size of EntryRecord stops the build here instead of shifting the
// offsets of histories already written.
static_assert(kCheckAt + 4 == HistoryEntry::kSize);

// FNV-1a, a word at a time, over the entry without its status byte, which is
// rewritten in place after the check was written. It finds a torn or
// half-flushed entry; nobody forges one.
quint32 checkOf(const char *bytes)
{
    // The check covers 308 bytes, which is not a multiple of 8. The last word starts at 304 and
    // takes in the four zero bytes at the end of the copy, so the loop stays inside the buffer.
    char copy[kCheckAt + 4] = {};
    std::memcpy(copy, bytes, kCheckAt);
    copy[HistoryEntry::kStatusOffset] = 0;
    quint64 hash = 14695981039346656037ull;
    for (int i = 0; i < kCheckAt; i += 8)
        hash = (hash ^ qFromLittleEndian<quint64>(copy + i)) * 1099511628211ull;
    // Folds the upper half into the lower, so that both count in the 32 bits stored.
    return quint32(hash ^ (hash >> 32));
}

void put64(char *at, qint64 value) { qToLittleEndian<qint64>(value, at); }
qint64 get64(const char *at) { return qFromLittleEndian<qint64>(at); }

// Relies on the kinds being numbered without gaps from Changed to Restored. A kind added after
// Restored needs this bound moved, or decode() rejects its entries.
bool knownKind(quint8 kind) { return kind >= quint8(HistoryKind::Changed) && kind <= quint8(HistoryKind::Restored); }

bool knownStatus(quint8 status)
{
    return status == quint8(HistoryStatus::Pending) || status == quint8(HistoryStatus::Done)
        || status == quint8(HistoryStatus::NotDone);
}

} // namespace

QByteArray HistoryEntry::encoded() const
{
    QByteArray bytes(kSize, '\0');
    char *data = bytes.data();
    std::memcpy(data, kMagic, sizeof kMagic);
    put64(data + kSerialAt, serial);
    put64(data + kTimeAt, time);
    data[kKindAt] = char(kind);
    data[kStatusOffset] = char(status);
    put64(data + kRecordNumberAt, recordNumber);
    put64(data + kRestoredAt, restoredSerial);
    std::memcpy(data + kBeforeAt, before.raw(), EntryRecord::kSize);
    std::memcpy(data + kAfterAt, after.raw(), EntryRecord::kSize);
    // Comes last, since the check is taken over the bytes filled in above.
    qToLittleEndian<quint32>(checkOf(data), data + kCheckAt);
    return bytes;
}

std::optional<HistoryEntry> HistoryEntry::decode(const char *bytes)
{
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0
        || qFromLittleEndian<quint32>(bytes + kCheckAt) != checkOf(bytes))
        return std::nullopt;
    const auto kind = static_cast<quint8>(bytes[kKindAt]);
    const auto status = static_cast<quint8>(bytes[kStatusOffset]);
    // The check says nothing about the status byte, so this is the one test that catches a damaged
    // status.
    if (!knownKind(kind) || !knownStatus(status))
        return std::nullopt;
    HistoryEntry entry;
    entry.serial = get64(bytes + kSerialAt);
    entry.time = get64(bytes + kTimeAt);
    entry.kind = HistoryKind(kind);
    entry.status = HistoryStatus(status);
    entry.recordNumber = get64(bytes + kRecordNumberAt);
    entry.restoredSerial = get64(bytes + kRestoredAt);
    entry.before.setRaw(bytes + kBeforeAt);
    entry.after.setRaw(bytes + kAfterAt);
    return entry;
}

HistoryStatus HistoryEntry::settledBy(const std::optional<EntryRecord> &now) const
{
    // A restore appended a record; every other change replaced the values
    // `before` holds, which a record found unchanged still has.
    if (kind == HistoryKind::Restored)
        return now && now->hasSameValues(after) ? HistoryStatus::Done : HistoryStatus::NotDone;
    // With no record at that place, a change other than a restore counts as done, while a restore
    // counts as not done: what it should have appended is not there.
    return now && now->hasSameValues(before) ? HistoryStatus::NotDone : HistoryStatus::Done;
}

QString HistoryEntry::whatHappened() const
{
    switch (kind) {
    case HistoryKind::Changed:
        return QStringLiteral("changed by DONE");
    case HistoryKind::Blanked:
        return QStringLiteral("blanked by DONE");
    case HistoryKind::Dropped:
        return QStringLiteral("dropped by a compaction");
    case HistoryKind::SyncBlanked:
        return QStringLiteral("blanked by a sync (its card was deleted)");
    case HistoryKind::Restored:
        return QStringLiteral("brought back");
    }
    return {};
}

} // namespace telkaro
