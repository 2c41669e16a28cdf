#pragma once

#include "sync/SyncState.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace telkaro::sync {

// The card files as the last sync left them, kept in VDIR/.telkaro/synced as
// hard links: the writers of a vdir replace a card by a rename, so the link
// goes on holding the synced version, and no byte is copied. A card deleted
// from the vdir goes to the trash whole from here. Where the file system has
// no hard links, a copy stands in, with the card's size and time.
class SyncedCards
{
public:
    explicit SyncedCards(const VdirFolder &folder);

    // Keeps the card of each pair whose file is still the version the pair
    // tells, and lets go of the cards no pair names; 0 or the I/O code.
    int refresh(const std::vector<SyncPair> &pairs) const;
    // A card of a state of the first format, which held copies: when the
    // card is gone from the vdir, the copy is kept as its synced version.
    int keepFormerCopy(const QString &name, const QByteArray &bytes) const;
    // The kept card `name` into the trash; `made` when none is kept.
    int toTrash(const QString &name, const QByteArray &made) const;

private:
    int keep(const SyncPair &pair, bool anyKept) const;

    const VdirFolder &m_folder;
};

} // namespace telkaro::sync
