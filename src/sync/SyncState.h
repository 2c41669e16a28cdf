#pragma once

#include "core/EntryRecord.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace telkaro::sync {

// One contact as the last sync left it on both sides.
struct SyncPair
{
    QString card; // its file in the vdir
    qint64 recordNumber = -1; // its entry in the directory file; -1 for a card without a name
    EntryRecord entry; // the entry's values (valuesOnly)
    QByteArray cardBytes; // the card as written or read
    CardStamp stamp; // the card file as last seen
};

// What the last sync left: the directory file it kept in step and every pair.
// Kept in one file in the vdir's state folder, replaced whole at the end of
// a sync, so a sync that stops early leaves the state of the one before.
struct SyncState
{
    QString directoryFile; // absolute; empty before the first sync
    std::vector<SyncPair> pairs;

    // A missing state file is an empty state; a damaged one is an error.
    static int load(const QString &path, SyncState &state, QString &error);
    int save(const QString &path) const;
    QByteArray serialized() const;
};

} // namespace telkaro::sync
