#pragma once

#include "sync/CardMapping.h"
#include "sync/SyncState.h"
#include "sync/VdirFolder.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <thread>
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
    // The kept card of `last` into the trash; `made` when none is kept.
    int toTrash(const SyncPair &last, const QByteArray &made, const PhoneRules &phones) const;

private:
    int keep(const SyncPair &pair, bool anyKept) const;
    static std::optional<QByteArray> asLastWritten(const QString &path, const SyncPair &last, const PhoneRules &phones);

    const VdirFolder &m_folder;
};

// Keeps the cards new to the sync (no pair of the state names them, and
// nothing is kept under their names) on a thread of its own while the sync
// reads and plans: a link costs the file system about what reading the card
// costs. A link is only a second name of the card as the listing found it;
// one whose card was replaced since goes at once, and one the sync does not
// pair goes at SyncedCards::refresh(), which also makes any that failed here.
// A sync that stops before it comes to claim them leaves none behind. While
// a test has a fault armed, they are made at once, on the calling thread.
class CardsKeptAhead
{
public:
    CardsKeptAhead(const VdirFolder &folder, std::vector<CardFile> cards);
    ~CardsKeptAhead();
    CardsKeptAhead(const CardsKeptAhead &) = delete;
    CardsKeptAhead &operator=(const CardsKeptAhead &) = delete;

    // Waits for the links and leaves them for refresh().
    void claim();

private:
    void wait();

    std::thread m_thread;
    std::vector<QByteArray> m_made; // written by the thread until it is joined
    bool m_claimed = false;
};

} // namespace telkaro::sync
