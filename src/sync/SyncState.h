#pragma once

#include "core/EntryRecord.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace telkaro::sync {

// What a sync changed of one pair, told in its journal; Ended for a pair of
// the last state that the sync ends (its card to the trash, its entry
// blanked), numbered as the sync found the directory file.
enum class Written : char { Nothing = '-', Card = 'c', Entry = 'e', Ended = 'x' };

// A SHA-1 of a card file's bytes, held in place: a state holds one per card.
struct CardHash
{
    std::array<char, 20> bytes{};

    bool operator==(const CardHash &other) const { return bytes == other.bytes; }
    bool operator!=(const CardHash &other) const { return bytes != other.bytes; }
};

// One contact as the last sync left it on both sides: no copy of the card,
// only what tells whether it changed since and what its entry held. The
// members are ordered so that a pair takes no more room than they need.
struct SyncPair
{
    QString card; // its file in the vdir
    qint64 recordNumber = -1; // its entry in the directory file; -1 for a card without a name
    CardStamp stamp; // the card file as last seen; -1s when not yet seen
    EntryRecord entry; // the entry's values (valuesOnly), which are also the card's
    Written written = Written::Nothing; // what the sync that made this state changed
    // Set by the sync that made the pair when it differs from the last state's
    // pair of its card: the pairs its journal tells. Not kept in the state.
    bool changed = false;
    // Set by the sync that reads the pair when its card is in the vdir with
    // the pair's stamp: not read, and not listed again. Not kept in the state.
    bool cardUnchanged = false;
    CardHash cardHash; // of the card's file as written or read

    bool operator==(const SyncPair &other) const
    {
        return card == other.card && recordNumber == other.recordNumber && entry == other.entry
            && cardHash == other.cardHash && stamp == other.stamp && written == other.written;
    }
};

// The order of the pairs in a state: that of their records, which the next
// sync's matching of entries expects.
inline bool byRecordNumber(const SyncPair &a, const SyncPair &b) { return a.recordNumber < b.recordNumber; }

CardHash cardHashOf(const QByteArray &bytes);
QByteArray fileHashOf(const std::vector<EntryRecord> &records);

// A card's copy as a state of the first format held it.
using FormerCopy = std::function<void(const QString &card, const QByteArray &bytes)>;

// What the last sync left: the directory file it kept in step and every
// pair, in the order of their records, as the next sync's matching of
// entries expects them. Kept in one file in the vdir's state folder,
// replaced whole at the end of a sync, and read a piece at a time.
struct SyncState
{
    QString directoryFile; // absolute; empty before the first sync
    std::vector<SyncPair> pairs;
    // Counts the states saved, so that a journal tells the state it was
    // written over from the one its sync went on to save.
    quint64 generation = 0;
    // Read from a state of an earlier format, to be saved anew; one of the
    // first format also held a copy of each card.
    bool olderFormat = false;

    // A missing state file is an empty state; a damaged one is an error. A
    // state of the first format, which held a copy of each card, is read as
    // well: `formerCopy` (when given) is handed each copy.
    static int load(const QString &path, SyncState &state, QString &error, const FormerCopy &formerCopy = {});
    int save(const QString &path) const;
};

// What a sync is about to do, on the disk before it does any of it: the
// pairs it changes (with what it changes of each: a card written, an entry
// written, a pair ended) on top of the state it started from, and the
// directory file's hash before and after. A sync that was stopped leaves it,
// and the next one learns from it which of the cards and which version of
// the file are the stopped sync's work.
struct SyncJournal
{
    SyncState changes; // the pairs that differ from the state of `baseGeneration`, in the new state's order
    QByteArray fileBefore;
    QByteArray fileAfter;
    quint64 baseGeneration = 0; // the state's when the sync began
    // Read from a journal of the first format, which held the whole state
    // afterwards rather than the pairs changed.
    bool whole = false;

    static int load(const QString &path, SyncJournal &journal, QString &error);
    int save(const QString &path) const;
};

} // namespace telkaro::sync
