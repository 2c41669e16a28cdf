#pragma once

#include "core/EntryRecord.h"
#include "sync/CardMapping.h"
#include "sync/SyncState.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace telkaro::sync {

// A card file of the vdir as the sync found it. Its bytes are read only when
// its stamp differs from the last sync's, or when the sync changes the card.
// A card with the stamp of its pair is told by the pair (cardUnchanged) and
// needs none of these: in a vdir in step, nearly every card.
struct CardInput
{
    CardFile file;
    bool unchanged = false; // same stamp as in the state: bytes not read
    QByteArray bytes;
    std::optional<CardHash> hash; // cardHashOf(bytes), when taken as they were read
};

// The order the plan looks the cards up in: that of their names.
inline bool byCardName(const CardInput &a, const CardInput &b) { return a.file.name < b.file.name; }

// Reads a card the plan needs after all; throws when it cannot.
using CardReader = std::function<QByteArray(const QString &name)>;

// A card that goes to the trash as a copy: a card deleted in the vdir (as
// the last sync kept it, or made of its entry's last values where none was
// kept), a card whose values an entry takes over (its bytes).
struct TrashCopy
{
    QString name;
    QByteArray bytes;
    bool keptFirst = false; // the card as the last sync kept it, when there is one
    SyncPair last; // the pair whose card it is, when kept first
};

// The step of a sync whose doing a line tells: a line is told once its step
// is done, so a sync that stops tells only what it did.
struct LineStep
{
    enum Kind { Finding, CardWrite, TrashMove, FileReplace };
    Kind kind = Finding; // a finding (a conflict, a card that cannot be read) needs no step
    std::size_t index = 0; // of the card write or the trash move
};

struct PlanLine
{
    QString text;
    LineStep step;
};

struct SyncCounts
{
    int cardsAdded = 0, cardsChanged = 0, cardsTrashed = 0;
    int entriesAdded = 0, entriesChanged = 0, entriesBlanked = 0;
    int conflicts = 0;
};

// Everything one sync does, decided before anything is done.
struct SyncPlan
{
    std::vector<EntryRecord> records; // the directory file afterwards, when it changes
    bool fileChanged = false;
    std::vector<CardWrite> cardWrites;
    QStringList trashMoves; // card files that go to the trash
    std::vector<TrashCopy> trashCopies;
    SyncState state; // the state afterwards, made in the room of the last one
    bool stateChanged = false; // whether `state` differs from the last state
    std::vector<SyncPair> ended; // the pairs of the last state that this sync ends, for its journal
    std::vector<PlanLine> lines; // one per change, for standard output
    QStringList notes; // what the import's fitting cut or replaced, for standard error
    SyncCounts counts;

    bool changesAnything() const { return fileChanged || !cardWrites.empty() || !trashMoves.empty(); }
};

// The three-way comparison: the directory file's records and the vdir's
// cards against the state of the last sync, whose pairs become the plan's
// state in place (a state is the largest thing a sync holds). `newUid`
// names new cards.
SyncPlan planSync(const std::vector<EntryRecord> &records, SyncState before, const std::vector<CardInput> &cards,
    const std::function<QString()> &newUid, const CardReader &readCard, const PhoneRules &phones = {});

} // namespace telkaro::sync
