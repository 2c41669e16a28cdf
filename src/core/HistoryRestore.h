#pragma once

#include "core/HistoryEntry.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <optional>
#include <vector>

namespace telkaro {

// A record brought back from the history.
struct Restoration
{
    qint64 serial = 0; // the history entry it came from
    qint64 recordNumber = 0; // where it now stands in the directory file
    EntryRecord record;
};

// Why the history cannot bring an entry back; nothing was written.
struct RestoreRefused
{
    QString why;
    std::optional<qint64> broughtBackAs = {}; // the record it became, when it was brought back before
};

// Appends the records the history entries numbered `serials` held before
// their change, in that order, under the directory file's lock; the history
// notes each, so that an entry brought back once is refused after (unless
// `again`). Throws RestoreRefused, or io::IoError with the file as it was.
std::vector<Restoration> restoreFromHistory(const QString &fileName, const QList<qint64> &serials, bool again);

// The records the restores among `entries` appended, by the serial of the
// entry each brought back; a restore that was not done brought nothing back.
QMultiHash<qint64, qint64> restoredRecords(const std::vector<HistoryEntry> &entries);

// The entries a restore can bring back as deleted ones, newest first: at most
// `count` of those blanked (by DONE or by a sync) or dropped, whose change
// was made and which were not brought back since. Throws io::IoError.
std::vector<HistoryEntry> deletedEntries(const QString &fileName, int count);

} // namespace telkaro
