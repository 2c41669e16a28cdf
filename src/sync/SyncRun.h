#pragma once

#include "sync/SyncPlan.h"

#include <QString>
#include <QStringList>

namespace telkaro::sync {

// What one sync did, or what it would do on a dry run: its lines, its counts
// and, when it stopped, why. Whoever started it tells the user.
struct SyncReport
{
    QStringList lines; // one per change: '+' added, '~' changed, '-' deleted, '!' conflict
    QStringList notes; // what the fitting cut or replaced, each after the card's file name
    SyncCounts counts;
    QString stoppedAt; // the file the stop concerns
    QString stopReason; // empty when the sync ran to its end

    bool stopped() const { return !stopReason.isEmpty(); }
};

struct SyncOptions
{
    bool dryRun = false; // only tell what would change
    QString restore; // a card of the trash to put back first, by its file name there
    PhoneRules phones; // how the numbers of the cards are read and written
};

// How long a trashed card is kept.
constexpr int kTrashDays = 30;

// Keeps the directory file `fileName` in step with the vdir `vdir`. A sync
// that stops leaves a journal of what it was doing, written before it did
// any of it, from which the next one tells the stopped sync's work from the
// user's changes since; it tells only what it did.
SyncReport syncWithVdir(const QString &fileName, const QString &vdir, const SyncOptions &options);

} // namespace telkaro::sync
