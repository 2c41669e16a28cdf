/*
 * Turns a change to the directory file into the history entries that must be on the disk before it
 * is made. changeByDone() and blankedBySync() only compare records and leave the appending to
 * their caller. CompactionDrops holds a History itself: add() gathers entries in memory, write()
 * appends them and done() marks them, in that order.
 */
#include "core/HistoryChanges.h"

#include <algorithm>

namespace telkaro {
namespace {

HistoryEntry entryOf(HistoryKind kind, qint64 number, const EntryRecord &was, const EntryRecord &becomes)
{
    HistoryEntry entry;
    entry.kind = kind;
    entry.recordNumber = number;
    entry.before = was;
    entry.after = becomes;
    return entry;
}

// The five values, without the bytes after them, which carry no meaning.
QByteArray valuesKey(const EntryRecord &record)
{
    // The length byte before each value keeps the borders: "AB", "C" and "A", "BC" give different
    // keys.
    QByteArray key;
    for (const Field field : kAllFields) {
        const QByteArrayView value = record.bytes(field);
        key += char(value.size());
        key += value;
    }
    return key;
}

bool holdsMoreThanBlanks(QByteArrayView value)
{
    // Control characters count as blank too. Without the cast, a signed char above 127 would be
    // negative and pass for a blank.
    return std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
}

bool worthKeeping(const EntryRecord &record)
{
    return std::any_of(kAllFields.begin() + 1, kAllFields.end(),
        [&record](Field field) { return holdsMoreThanBlanks(record.bytes(field)); });
}

} // namespace

std::optional<HistoryEntry> changeByDone(qint64 number, const EntryRecord &was, const EntryRecord &becomes)
{
    if (was.hasSameValues(becomes))
        return std::nullopt;
    // A record that was nameless already has no name to lose, so a change to its other values is
    // Changed.
    const bool blanked = !was.isNameless() && becomes.isNameless();
    return entryOf(blanked ? HistoryKind::Blanked : HistoryKind::Changed, number, was, becomes);
}

std::vector<HistoryEntry> blankedBySync(const std::vector<EntryRecord> &before, const std::vector<EntryRecord> &after)
{
    std::vector<HistoryEntry> entries;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (!before[i].isNameless() && after[i].isNameless())
            entries.push_back(entryOf(HistoryKind::SyncBlanked, qint64(i), before[i], after[i]));
    }
    return entries;
}

CompactionDrops::CompactionDrops(const QString &directoryFile)
    : m_history(directoryFile)
{}

void CompactionDrops::add(qint64 number, const EntryRecord &record)
{
    if (worthKeeping(record) && !blankedBefore(record))
        m_entries.push_back(entryOf(HistoryKind::Dropped, number, record, EntryRecord()));
}

bool CompactionDrops::blankedBefore(const EntryRecord &record)
{
    if (!m_blanked) {
        m_blanked.emplace();
        const auto blanking
            = [](HistoryKind kind) { return kind == HistoryKind::Blanked || kind == HistoryKind::SyncBlanked; };
        for (const HistoryEntry &entry : m_history.read(blanking)) {
            // A blanking that was not done never put `after` in the file. A record edited since
            // its blanking has another key, and so gets a Dropped entry of its own.
            if (entry.status != HistoryStatus::NotDone)
                m_blanked->insert(valuesKey(entry.after));
        }
    }
    return m_blanked->contains(valuesKey(record));
}

void CompactionDrops::write()
{
    m_history.append(std::move(m_entries));
    m_entries.clear();
}

} // namespace telkaro
