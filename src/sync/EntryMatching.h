#pragma once

#include "core/EntryRecord.h"
#include "sync/SyncState.h"

#include <QByteArray>
#include <vector>

namespace telkaro::sync {

// Which record of the directory file each entry of the last sync has become.
// The file carries no identities, and the window program renumbers it at its
// compaction, so the match goes by content and order: entries whose values
// are unchanged are matched in order (a shortest edit script over the named
// records, as diff finds one); between two such anchors, an old and a new
// entry are the same entry changed when they agree enough (NAME, SURNAME,
// each phone, COMMENTS, or the record number the anchors predict), again in
// order. Every other old entry is gone, every other named record is new.
struct EntryMatch
{
    std::vector<qint64> recordOf; // per old entry: its record number now, or -1 when gone
    std::vector<qint64> added; // named records no old entry became, in file order
};

// `before` holds the last sync's pairs with an entry, read in place.
EntryMatch matchEntries(const std::vector<const SyncPair *> &before, const std::vector<EntryRecord> &records);

// How much two entries agree: a NAME or a SURNAME counts 2, each phone and
// the comment 1, empty values nothing. kSameEntry is enough to take them for
// one contact.
int likeness(const EntryRecord &a, const EntryRecord &b);
constexpr int kSameEntry = 3;

// The record with only its five values, every other byte 0: what a sync
// compares and keeps.
EntryRecord valuesOnly(const EntryRecord &record);
// The record's bytes whole, to find equal records by in a table; of
// valuesOnly() records, equal values.
QByteArray recordKey(const EntryRecord &record);

} // namespace telkaro::sync
