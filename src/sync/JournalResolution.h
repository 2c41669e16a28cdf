#pragma once

#include "core/EntryRecord.h"
#include "sync/SyncState.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace telkaro::sync {

// The hash of a card file as it is now, or nothing when it is gone.
using CardHasher = std::function<std::optional<CardHash>(const QString &name)>;

// The state a sync that was stopped actually reached, from its journal and
// the state it started from (`before`, the journal's base): the pairs the
// journal does not tell as they were; of those it tells, the journal's side
// where the stopped sync's change is on the disk, the old one where it is
// not. The cards were written in the journal's order: a card is the stopped
// sync's work when it is the card written (or, when new, exists at all), or a
// later one is. The directory file was replaced when it holds the content the
// journal foresaw; when it has changed since, when more of the entries the
// stopped sync wrote hold its values than the old ones.
SyncState resolveJournal(const SyncJournal &journal, const SyncState &before, const std::vector<EntryRecord> &records,
    const CardHasher &currentHash);

} // namespace telkaro::sync
