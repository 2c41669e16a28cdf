/*
 * Brings records back from the history by appending them to the directory file, and lists the
 * deleted ones that can still be brought back. Both jobs read the history into a Restorable, which
 * pairs the changes with the restores already made of them. restoreFromHistory() first checks the
 * serials asked for, then appends its notes to the history, writes the records, closes the file
 * and marks the notes done. A refusal therefore comes before anything is written.
 */
#include "core/HistoryRestore.h"

#include "core/DirectoryFile.h"
#include "core/History.h"
#include "platform/IoStatus.h"

#include <QHash>

namespace telkaro {
namespace {

// The entries that can be brought back, by serial, and where each was brought back to.
struct Restorable
{
    QHash<qint64, HistoryEntry> changes;
    QMultiHash<qint64, qint64> restoredAs;

    explicit Restorable(const std::vector<HistoryEntry> &entries)
        : restoredAs(restoredRecords(entries))
    {
        for (const HistoryEntry &entry : entries) {
            // Restores are left out, so asking for the serial of a restore is refused as an entry
            // the history does not hold.
            if (entry.kind != HistoryKind::Restored)
                changes.insert(entry.serial, entry);
        }
    }

    const HistoryEntry &checked(qint64 serial, bool again) const
    {
        const auto found = changes.constFind(serial);
        if (found == changes.constEnd())
            throw RestoreRefused{QStringLiteral("its history holds no entry %1").arg(serial)};
        if (found->status == HistoryStatus::NotDone)
            throw RestoreRefused{
                QStringLiteral("entry %1 is a change that was not done: its record is still in the file").arg(serial)};
        // For a serial with several restores, value() gives the one inserted last: brought back as
        // record 12 and later as 20, the refusal names 20.
        if (!again && restoredAs.contains(serial))
            throw RestoreRefused{QStringLiteral("entry %1 was brought back already, as record %2 (--again brings it "
                                                "back once more)")
                                     .arg(serial)
                                     .arg(restoredAs.value(serial)),
                restoredAs.value(serial)};
        return *found;
    }
};

bool isDeletion(HistoryKind kind)
{
    return kind == HistoryKind::Blanked || kind == HistoryKind::SyncBlanked || kind == HistoryKind::Dropped;
}

HistoryEntry restoreEntry(qint64 serial, qint64 recordNumber, const EntryRecord &record)
{
    HistoryEntry entry;
    entry.kind = HistoryKind::Restored;
    entry.recordNumber = recordNumber;
    entry.restoredSerial = serial;
    entry.before = record;
    // settledBy() compares a restore with `after`, so the record must stand here as well as in
    // `before`.
    entry.after = record;
    return entry;
}

} // namespace

QMultiHash<qint64, qint64> restoredRecords(const std::vector<HistoryEntry> &entries)
{
    QMultiHash<qint64, qint64> restoredAs;
    for (const HistoryEntry &entry : entries) {
        // A serial can appear more than once in the result, as `again` allows several restores of
        // one entry.
        if (entry.kind == HistoryKind::Restored && entry.status == HistoryStatus::Done)
            restoredAs.insert(entry.restoredSerial, entry.recordNumber);
    }
    return restoredAs;
}

std::vector<Restoration> restoreFromHistory(const QString &fileName, const QList<qint64> &serials, bool again)
{
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    // Declared after `file`, so it is destroyed first: if an exception leaves before markDone(),
    // its destructor settles the notes while `file` still exists.
    History history(fileName);
    Restorable restorable(history.read());
    const qint64 count = file.recordCount();
    io::report();

    std::vector<Restoration> restorations;
    std::vector<HistoryEntry> notes;
    for (const qint64 serial : serials) {
        // The reference points into `changes`; the insert at the end of the loop touches only
        // `restoredAs`, so it stays valid.
        const HistoryEntry &change = restorable.checked(serial, again);
        // Record numbers start at 0, so the count is the first free place: with 100 records, two
        // serials go to 100 and 101.
        const qint64 at = count + qint64(restorations.size());
        restorations.push_back({serial, at, change.before});
        notes.push_back(restoreEntry(serial, at, change.before));
        // The same number twice in one call is a second restore too.
        restorable.restoredAs.insert(serial, at);
    }
    history.append(std::move(notes));
    file.seek(count);
    io::report();
    for (const Restoration &restoration : restorations) {
        file.write(restoration.record);
        io::report();
    }
    file.close();
    io::report();
    // Only after the close has been reported on, so that a failure in writing or closing leaves
    // the notes unmarked.
    history.markDone();
    return restorations;
}

std::vector<HistoryEntry> deletedEntries(const QString &fileName, int count)
{
    // The restores are read along with the deletions because Restorable needs them to tell which
    // were brought back.
    const std::vector<HistoryEntry> entries
        = History(fileName).read([](HistoryKind kind) { return isDeletion(kind) || kind == HistoryKind::Restored; });
    const Restorable restorable(entries);
    std::vector<HistoryEntry> deleted;
    // The history is read oldest first, so walking it backwards gives the newest first. A count of
    // zero or less gives an empty list.
    for (auto entry = entries.rbegin(); entry != entries.rend() && qsizetype(deleted.size()) < count; ++entry) {
        if (isDeletion(entry->kind) && entry->status == HistoryStatus::Done
            && !restorable.restoredAs.contains(entry->serial))
            deleted.push_back(*entry);
    }
    return deleted;
}

} // namespace telkaro
