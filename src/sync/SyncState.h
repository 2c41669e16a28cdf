#pragma once

#include "core/EntryRecord.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace telkaro::sync {

// What a sync changed of one pair, told in its journal; Ended for a pair of
// the last state that the sync ends (its card to the trash, its entry
// blanked), numbered as the sync found the directory file.
enum class Written : char { Nothing = '-', Card = 'c', Entry = 'e', Ended = 'x' };

// One contact as the last sync left it on both sides: no copy of the card,
// only what tells whether it changed since and what its entry held.
struct SyncPair
{
    QString card; // its file in the vdir
    qint64 recordNumber = -1; // its entry in the directory file; -1 for a card without a name
    EntryRecord entry; // the entry's values (valuesOnly), which are also the card's
    QByteArray cardHash; // of the card's file as written or read
    CardStamp stamp; // the card file as last seen; -1s when not yet seen
    Written written = Written::Nothing; // what the sync that made this state changed

    bool operator==(const SyncPair &other) const
    {
        return card == other.card && recordNumber == other.recordNumber && entry == other.entry
            && cardHash == other.cardHash && stamp == other.stamp && written == other.written;
    }
};

QByteArray cardHashOf(const QByteArray &bytes);
QByteArray fileHashOf(const std::vector<EntryRecord> &records);

// What the last sync left: the directory file it kept in step and every
// pair, in the order of their records, as the next sync's matching of
// entries expects them. Kept in one file in the vdir's state folder,
// replaced whole at the end of a sync.
// A card's copy as a state of the first format held it.
using FormerCopy = std::function<void(const QString &card, const QByteArray &bytes)>;

struct SyncState
{
    QString directoryFile; // absolute; empty before the first sync
    std::vector<SyncPair> pairs;
    bool formerFormat = false; // read from a state of the first format

    bool operator==(const SyncState &other) const
    {
        return directoryFile == other.directoryFile && pairs == other.pairs;
    }

    // A missing state file is an empty state; a damaged one is an error. A
    // state of the first format, which held a copy of each card, is read as
    // well: `formerCopy` (when given) is handed each copy, and
    // `formerFormat` tells that the state is to be saved anew.
    static int load(const QString &path, SyncState &state, QString &error, const FormerCopy &formerCopy = {});
    int save(const QString &path) const;
};

// What a sync is about to do, on the disk before it does any of it: the
// state it will leave, with what it changes of each pair, and the directory
// file's hash before and after. A sync that was stopped leaves it, and the
// next one learns from it which of the cards and which version of the file
// are the stopped sync's work.
struct SyncJournal
{
    SyncState after;
    QByteArray fileBefore;
    QByteArray fileAfter;

    static int load(const QString &path, SyncJournal &journal, QString &error);
    int save(const QString &path) const;
};

} // namespace telkaro::sync
