#pragma once

#include "core/History.h"

#include <QSet>
#include <optional>
#include <vector>

// The entries each kind of change writes to the history before it is made.
namespace telkaro {

// DONE over record `number`: blanked when it takes a named record's NAME,
// changed when the values differ, nothing when they are the same.
std::optional<HistoryEntry> changeByDone(qint64 number, const EntryRecord &was, const EntryRecord &becomes);

// The records a sync blanks: named in `before`, nameless at the same place in `after`.
std::vector<HistoryEntry> blankedBySync(const std::vector<EntryRecord> &before, const std::vector<EntryRecord> &after);

// The records a compaction drops that still hold something worth keeping (a
// SURNAME, a phone or a comment), unless the history has them already from
// their blanking.
class CompactionDrops
{
public:
    explicit CompactionDrops(const QString &directoryFile);

    // A nameless record at `number` that the compaction leaves out.
    void add(qint64 number, const EntryRecord &record);
    // Puts them on the disk; call before the new file replaces the old one.
    // Throws io::IoError.
    void write();
    void done() { m_history.markDone(); }

private:
    bool blankedBefore(const EntryRecord &record);

    History m_history;
    std::optional<QSet<QByteArray>> m_blanked; // values of blanked records, read at the first drop
    std::vector<HistoryEntry> m_entries;
};

} // namespace telkaro
