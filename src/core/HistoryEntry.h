#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace telkaro {

// What happened to a record that the history keeps.
enum class HistoryKind : quint8 {
    Changed = 1, // overwritten by DONE with other values
    Blanked = 2, // its NAME blanked by DONE
    Dropped = 3, // a nameless record with values left, dropped by a compaction
    SyncBlanked = 4, // blanked by a sync because its card was deleted
    Restored = 5, // an earlier entry appended back to the file
};

// Whether the change an entry announces was made: it is written before the
// change, and marked once the change is in the file.
enum class HistoryStatus : quint8 { Pending = 'p', Done = 'd', NotDone = 'n' };

// One change, as the history file holds it.
struct HistoryEntry
{
    static constexpr int kSize = 312; // bytes on disk

    qint64 serial = 0; // its number, given in order and never reused
    qint64 time = 0; // milliseconds since the epoch, UTC
    HistoryKind kind = HistoryKind::Changed;
    HistoryStatus status = HistoryStatus::Pending;
    qint64 recordNumber = 0; // where the record stood; for a restore, where it was appended
    qint64 restoredSerial = 0; // for a restore: the entry brought back
    EntryRecord before; // the record as it was; for a restore, the record appended
    EntryRecord after; // the record as it became, where there is one

    // What became of the record, in the user's words: "blanked by DONE".
    QString whatHappened() const;

    QByteArray encoded() const;
    // The entry of kSize bytes, or none when they are torn or damaged.
    static std::optional<HistoryEntry> decode(const char *bytes);
    // The byte of the encoding that holds the status, which alone is rewritten in place.
    static constexpr int kStatusOffset = 21;
    // The byte that holds the kind, for a reader that wants some kinds only.
    static constexpr int kKindOffset = 20;

    // Did the change happen, judged by the record the file now holds at
    // recordNumber (none when the file is shorter)?
    HistoryStatus settledBy(const std::optional<EntryRecord> &now) const;
};

} // namespace telkaro
