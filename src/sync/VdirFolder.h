#pragma once

#include "platform/HostCalls.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

struct stat;

namespace telkaro::sync {

// What tells a card file's version without reading it: the writers of a
// vdir (vdirsyncer, khard, this program) replace a card by a rename, so a
// changed card has another inode or time.
struct CardStamp
{
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 inode = -1;

    bool operator==(const CardStamp &other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
    }
    bool operator!=(const CardStamp &other) const { return !(*this == other); }
};

// The stamp of a file as stat() found it.
CardStamp cardStampOf(const struct stat &st);

// Gives the file `from` the second name `to` (which must be free); where the
// file system keeps no hard links, `to` becomes a copy and `copied` tells.
// 0 or the I/O code.
int linkOrCopy(const QString &from, const QString &to, bool &copied);

struct CardFile
{
    QString name; // "UID.vcf", without the folder
    CardStamp stamp;
};

// A card to be written into the vdir: its file name and its bytes.
struct CardWrite
{
    QString name;
    QByteArray bytes;
};

// A *.vcf of the vdir that the sync cannot take for a card, named as it can
// be shown (control characters and bytes that are no UTF-8 escaped).
struct PassedOverFile
{
    QString shownName;
    QString why;
};

// A vdir: a folder of vCards, one a file named *.vcf, as vdirsyncer's
// filesystem storage keeps them. The sync keeps its own files in the folder
// ".telkaro" inside it, which no reader of *.vcf files takes for a card.
class VdirFolder
{
public:
    explicit VdirFolder(const QString &path);

    const QString &path() const { return m_path; }
    QString stateFolder() const;
    QString trashFolder() const;
    // The cards as the last sync left them (see SyncedCards).
    QString syncedFolder() const;

    // Makes the folder, its state folder, the trash and the folder of the
    // synced cards; 0 or the I/O code.
    // A state folder or trash that is a link (or no folder) is refused.
    int prepare() const;
    // Removes the temporary cards a sync that was killed left behind
    // ("UID.vcf.XXXXXX"; no reader of *.vcf takes them for cards).
    void removeLeftovers() const;
    // Lists the cards without opening any, so that a FIFO or a device never
    // blocks: each card file goes to `take` as the folder lists it (in no set
    // order, and none held here: a vdir may hold 100,000); returns the files
    // passed over, in the order of their names.
    std::vector<PassedOverFile> cards(const std::function<void(CardFile &&)> &take) const;
    int read(const QString &name, QByteArray &content) const;
    // Each card is written beside as a temporary file; once all of them are
    // on the disk (one flush for all, not one per card), each is renamed into
    // place. Fills `stamps`, one per card; 0 or the I/O code of the first
    // failure, with no temporary file left behind.
    int write(const std::vector<CardWrite> &cards, std::vector<CardStamp> &stamps) const;
    // The card leaves the vdir for the trash, under a name no trashed card
    // has, and its time becomes the time it went there.
    int moveToTrash(const QString &name) const;
    // A copy into the trash, unless the trash already holds that very copy.
    int copyToTrash(const QString &name, const QByteArray &content) const;
    // The file at `path` into the trash as `name` by a hard link (a copy where
    // the file system has none), unless the trash already holds that file.
    int linkToTrash(const QString &path, const QString &name) const;
    // A card of the trash, as it would be back in the vdir; 0 or the I/O code.
    int readTrashed(const QString &name, CardFile &file, QByteArray &content) const;
    // The trashed card goes back into the vdir under its name in the trash,
    // never over a card of the vdir.
    int restoreFromTrash(const QString &name) const;
    // The cards that went to the trash more than `days` days ago go for good.
    void emptyTrashOlderThan(int days) const;

    // Holds the state folder's lock file until destroyed, so that two syncs
    // never work on one vdir at once; 0 or the I/O code (AccessDenied while
    // another sync holds it).
    class Lock
    {
    public:
        explicit Lock(const VdirFolder &folder);
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
        int code() const { return m_code; }
        bool heldByAnother() const { return m_heldByAnother; }

    private:
        host::Descriptor m_fd;
        int m_code = 0;
        bool m_heldByAnother = false;
    };

private:
    QString freeTrashName(const QString &name) const;

    QString m_path;
};

} // namespace telkaro::sync
