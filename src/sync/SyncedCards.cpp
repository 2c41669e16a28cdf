#include "sync/SyncedCards.h"

#include "platform/Faults.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "sync/SyncCard.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <system_error>

namespace telkaro::sync {
namespace {

// A copy, where no link could be made, is named apart: it keeps no inode of
// the card, so it tells its version by the size and time it was given.
const QByteArray kCopySuffix = ".copy";

// The kept files by name, with the inode the folder's listing gives, so
// that a card kept as it is costs no call of its own.
QHash<QByteArray, qint64> keptFiles(const QByteArray &folder)
{
    QHash<QByteArray, qint64> kept;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return kept;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            kept.insert(QByteArray(entry->d_name), qint64(entry->d_ino));
    }
    ::closedir(dir);
    return kept;
}

// Whether the file at `path` is the one of that inode, not followed if a link.
bool hasInode(const QByteArray &path, qint64 inode)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0 && qint64(st.st_ino) == inode;
}

bool isCopyOf(const QByteArray &path, const CardStamp &stamp)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    const CardStamp kept = cardStampOf(st);
    return kept.size == stamp.size && kept.modifiedNs == stamp.modifiedNs;
}

} // namespace

SyncedCards::SyncedCards(const VdirFolder &folder)
    : m_folder(folder)
{}

int SyncedCards::refresh(const std::vector<SyncPair> &pairs) const
{
    const QByteArray folder = QFile::encodeName(m_folder.syncedFolder() + QLatin1Char('/'));
    QHash<QByteArray, qint64> unclaimed = keptFiles(folder);
    for (const SyncPair &pair : pairs) {
        if (pair.stamp.inode < 0)
            continue;
        const QByteArray name = QFile::encodeName(pair.card);
        const auto link = unclaimed.constFind(name);
        const bool linked = link != unclaimed.constEnd() && *link == pair.stamp.inode;
        const bool copied
            = !linked && unclaimed.contains(name + kCopySuffix) && isCopyOf(folder + name + kCopySuffix, pair.stamp);
        const bool anyKept = unclaimed.remove(name) | unclaimed.remove(name + kCopySuffix);
        if (linked || copied)
            continue;
        if (const int code = keep(pair, anyKept))
            return code;
    }
    for (auto it = unclaimed.constBegin(); it != unclaimed.constEnd(); ++it)
        host::unlink(folder + it.key());
    return 0;
}

// A link of the card once it shows to be the version the pair tells (the
// card may have changed since the sync saw it: then the old one stays). It
// is made beside and renamed over a kept one, straight in place where none is.
int SyncedCards::keep(const SyncPair &pair, bool anyKept) const
{
    const QString kept = m_folder.syncedFolder() + QLatin1Char('/') + pair.card;
    const QString made = anyKept ? kept + QStringLiteral(".new") : kept;
    const QString card = m_folder.path() + QLatin1Char('/') + pair.card;
    bool copied = false;
    int code = linkOrCopy(card, made, copied);
    if (code == io::codeForErrno(EEXIST)) { // left by a sync that was stopped
        host::unlink(QFile::encodeName(made));
        code = linkOrCopy(card, made, copied);
    }
    if (code)
        return code == io::code::FileNotFound ? 0 : code;
    const QByteArray madeName = QFile::encodeName(made);
    bool same = hasInode(madeName, pair.stamp.inode);
    if (copied) {
        QByteArray content;
        same = files::readAll(made, content) == 0 && cardHashOf(content) == pair.cardHash;
        const struct timespec times[2]
            = {{0, UTIME_OMIT}, {time_t(pair.stamp.modifiedNs / 1000000000), long(pair.stamp.modifiedNs % 1000000000)}};
        ::utimensat(AT_FDCWD, madeName.constData(), times, 0);
    }
    if (!same) {
        host::unlink(madeName);
        return 0;
    }
    const QByteArray name = QFile::encodeName(kept);
    const QByteArray target = copied ? name + kCopySuffix : name;
    if (madeName != target && host::rename(madeName, target) != 0)
        return io::codeForErrno(errno);
    if (anyKept)
        host::unlink(copied ? name : name + kCopySuffix);
    return 0;
}

int SyncedCards::keepFormerCopy(const QString &name, const QByteArray &bytes) const
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(m_folder.path() + QLatin1Char('/') + name).constData(), &st) == 0)
        return 0;
    return files::saveAtomically(m_folder.syncedFolder() + QLatin1Char('/') + name + QLatin1String(kCopySuffix), bytes);
}

int SyncedCards::toTrash(const SyncPair &last, const QByteArray &made, const PhoneRules &phones) const
{
    const QString kept = m_folder.syncedFolder() + QLatin1Char('/') + last.card;
    for (const QString &path : {kept, kept + QLatin1String(kCopySuffix)}) {
        if (!QFile::exists(path))
            continue;
        if (const std::optional<QByteArray> written = asLastWritten(path, last, phones))
            return m_folder.copyToTrash(last.card, *written);
        return m_folder.linkToTrash(path, last.card);
    }
    return m_folder.copyToTrash(last.card, made);
}

// A sync stopped after its state but before it kept the cards it wrote
// leaves the version before kept: neither the card's own file (a card
// rewritten in place by its editor is) nor the bytes last synced. That sync
// wrote it with its entry's values, and so it goes to the trash.
std::optional<QByteArray> SyncedCards::asLastWritten(
    const QString &path, const SyncPair &last, const PhoneRules &phones)
{
    const bool ownFile
        = !path.endsWith(QLatin1String(kCopySuffix)) && hasInode(QFile::encodeName(path), last.stamp.inode);
    QByteArray bytes;
    if (ownFile || files::readAll(path, bytes) != 0 || cardHashOf(bytes) == last.cardHash)
        return std::nullopt;
    QString error;
    const std::optional<SyncCard> card = SyncCard::parse(bytes, error);
    if (!card)
        return std::nullopt;
    return cardWithEntry(*card, last.entry, phones);
}

namespace {

void keepAhead(
    const QByteArray &vdir, const QByteArray &synced, const std::vector<CardFile> &cards, std::vector<QByteArray> &made)
{
    const QHash<QByteArray, qint64> kept = keptFiles(synced);
    for (const CardFile &card : cards) {
        const QByteArray name = QFile::encodeName(card.name);
        if (kept.contains(name) || kept.contains(name + kCopySuffix))
            continue;
        const QByteArray link = synced + name;
        if (host::link(vdir + name, link) != 0)
            continue;
        if (hasInode(link, card.stamp.inode))
            made.push_back(link);
        else
            host::unlink(link);
    }
}

} // namespace

CardsKeptAhead::CardsKeptAhead(const VdirFolder &folder, std::vector<CardFile> cards)
{
    if (cards.empty())
        return; // no thread, and no listing of the kept cards
    const QByteArray vdir = QFile::encodeName(folder.path() + QLatin1Char('/'));
    const QByteArray synced = QFile::encodeName(folder.syncedFolder() + QLatin1Char('/'));
    if (faults::anyArmed()) {
        // Here and now, so that the n-th call of an operation is always the same one.
        keepAhead(vdir, synced, cards, m_made);
        return;
    }
    try {
        m_thread = std::thread(keepAhead, vdir, synced, std::move(cards), std::ref(m_made));
    } catch (const std::system_error &) {
        // No thread to spare: refresh() keeps them all.
    }
}

CardsKeptAhead::~CardsKeptAhead()
{
    wait();
    if (!m_claimed) {
        for (const QByteArray &link : m_made)
            host::unlink(link);
    }
}

void CardsKeptAhead::claim()
{
    wait();
    m_claimed = true;
}

void CardsKeptAhead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace telkaro::sync
