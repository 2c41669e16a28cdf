#include "sync/VdirFolder.h"

#include "platform/HostCalls.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "platform/ThreadShares.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::sync {

CardStamp cardStampOf(const struct stat &st)
{
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

int linkOrCopy(const QString &from, const QString &to, bool &copied)
{
    copied = false;
    if (host::link(QFile::encodeName(from), QFile::encodeName(to)) == 0)
        return 0;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
        return io::codeForErrno(errno);
    QByteArray content;
    if (const int code = files::readAll(from, content))
        return code;
    copied = true;
    return files::saveAtomically(to, content);
}

namespace {

bool endsInVcf(const char *name)
{
    const std::size_t length = std::strlen(name);
    return name[0] != '.' && length > 4 && std::strcmp(name + length - 4, ".vcf") == 0;
}

QString escapedByte(uchar byte)
{
    switch (byte) {
    case '\n':
        return QStringLiteral("\\n");
    case '\t':
        return QStringLiteral("\\t");
    case '\r':
        return QStringLiteral("\\r");
    default:
        return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
}

bool isControl(char32_t c) { return c < 32 || c == 127; }

// A file name as a line of text can show it: control characters, and bytes
// of a name that is no UTF-8, as escapes.
QString shownFileName(const QByteArray &name)
{
    QString shown;
    if (!QByteArrayView(name).isValidUtf8()) {
        for (const char c : name) {
            const uchar byte = uchar(c);
            shown += isControl(byte) || byte >= 128 ? escapedByte(byte) : QString(QLatin1Char(c));
        }
        return shown;
    }
    for (const QChar c : QString::fromUtf8(name))
        shown += isControl(c.unicode()) ? escapedByte(uchar(c.unicode())) : QString(c);
    return shown;
}

// Why a *.vcf cannot be synced, or empty when it is a card.
QString whyNoCard(const QByteArray &name, int folderFd, struct stat &st)
{
    if (std::any_of(name.begin(), name.end(), [](char c) { return isControl(uchar(c)); }))
        return QStringLiteral("a control character in its name"); // the state keeps names one a line
    if (!QByteArrayView(name).isValidUtf8())
        return QStringLiteral("its name is not UTF-8");
    // A link is never read as a card: one to another card of the vdir would
    // make a second entry with the same UID.
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return io::errorText(io::codeForErrno(errno));
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISLNK(st.st_mode)) {
        if (::fstatat(folderFd, name.constData(), &st, 0) != 0)
            return io::errorText(io::codeForErrno(errno));
        if (S_ISREG(st.st_mode))
            return QStringLiteral("a link, not a file");
    }
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device, not a file");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder, not a file");
    return QStringLiteral("not a file");
}

int errnoCode() { return io::codeForErrno(errno); }

int flushFileSystemOf(const QByteArray &folder)
{
    const host::Descriptor fd(host::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return errnoCode();
    return host::syncFileSystem(fd.get()) == 0 ? 0 : errnoCode();
}

// Cards written beside their targets, waiting for their renames; whatever
// was not renamed is removed at the end.
class TemporaryCards
{
public:
    TemporaryCards() = default;
    TemporaryCards(const TemporaryCards &) = delete;
    TemporaryCards &operator=(const TemporaryCards &) = delete;
    ~TemporaryCards()
    {
        for (std::size_t i = m_renamed; i < m_paths.size(); ++i)
            host::unlink(m_paths[i].second);
    }

    int add(const QByteArray &target, const QByteArray &content)
    {
        QByteArray path = target + ".XXXXXX";
        host::Descriptor fd(host::createUnique(path));
        if (fd.get() < 0)
            return errnoCode();
        m_paths.emplace_back(target, path);
        ::fchmod(fd.get(), host::defaultFileMode());
        if (const int error = host::writeAll(fd.get(), content.constData(), content.size()))
            return io::codeForErrno(error);
        return fd.release() == 0 ? 0 : errnoCode();
    }

    int renameAll(std::vector<CardStamp> &stamps)
    {
        for (; m_renamed < m_paths.size(); ++m_renamed) {
            const auto &[target, path] = m_paths[m_renamed];
            struct stat st
            {
            };
            if (host::rename(path, target) != 0 || ::stat(target.constData(), &st) != 0)
                return errnoCode();
            stamps.push_back(cardStampOf(st));
        }
        if (!m_paths.empty())
            host::syncFolderOf(m_paths.front().first);
        return 0;
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_paths; // target, temporary
    std::size_t m_renamed = 0;
};

// A temporary card of ours: the card's name, ".vcf." and six letters or digits.
bool isLeftover(const char *name)
{
    const std::size_t length = std::strlen(name);
    if (name[0] == '.' || length <= 11 || std::strncmp(name + length - 11, ".vcf.", 5) != 0)
        return false;
    for (const char *c = name + length - 6; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

int makeFolder(const QString &path) { return QDir().mkpath(path) ? 0 : io::code::AccessDenied; }

// The sync's own folders are made by it, never followed: a link planted in
// their place would send the state, the lock and the trash's emptying to the
// folder it leads to.
int makeOwnFolder(const QString &path)
{
    if (const int code = makeFolder(path))
        return code;
    struct stat st
    {
    };
    const bool folder = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return folder ? 0 : io::code::AccessDenied;
}

} // namespace

VdirFolder::VdirFolder(const QString &path)
    : m_path(path)
{}

QString VdirFolder::stateFolder() const { return m_path + QStringLiteral("/.telkaro"); }

QString VdirFolder::trashFolder() const { return stateFolder() + QStringLiteral("/trash"); }

QString VdirFolder::syncedFolder() const { return stateFolder() + QStringLiteral("/synced"); }

int VdirFolder::prepare() const
{
    if (const int code = makeFolder(m_path))
        return code;
    for (const QString &folder : {stateFolder(), trashFolder(), syncedFolder()}) {
        if (const int code = makeOwnFolder(folder))
            return code;
    }
    return 0;
}

void VdirFolder::removeLeftovers() const
{
    DIR *dir = ::opendir(QFile::encodeName(m_path).constData());
    if (!dir)
        return;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (isLeftover(entry->d_name))
            host::unlink(QFile::encodeName(m_path + QLatin1Char('/')) + entry->d_name);
    }
    ::closedir(dir);
}

namespace {

// A stat of each of `names`, on a few threads: for a vdir of many cards, the
// most of what a sync with nothing to do costs. Each card is handed over
// here, in the order of `names`.
void statAndHandOver(int folderFd, const std::vector<QByteArray> &names, std::vector<PassedOverFile> &passedOver,
    const std::function<void(CardFile &&)> &take)
{
    std::vector<CardStamp> stamps(names.size());
    std::vector<QString> whys(names.size());
    host::forEachOnThreads(names.size(), [&](std::size_t i) {
        struct stat st
        {
        };
        whys[i] = whyNoCard(names[i], folderFd, st);
        stamps[i] = cardStampOf(st);
    });
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!whys[i].isEmpty())
            passedOver.push_back({shownFileName(names[i]), whys[i]});
        else
            take({QString::fromUtf8(names[i]), stamps[i]});
    }
}

} // namespace

std::vector<PassedOverFile> VdirFolder::cards(const std::function<void(CardFile &&)> &take) const
{
    // A few thousand names at a time: enough for the threads, and little held beside what is handed over.
    constexpr std::size_t kNamesAtOnce = 8 * host::kItemsPerThread;
    std::vector<PassedOverFile> passedOver;
    const QByteArray folder = QFile::encodeName(m_path);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return passedOver;
    const int fd = ::dirfd(dir);
    std::vector<QByteArray> names;
    names.reserve(kNamesAtOnce);
    for (const struct dirent *entry; (entry = ::readdir(dir));) {
        if (endsInVcf(entry->d_name))
            names.emplace_back(entry->d_name);
        if (names.size() == kNamesAtOnce) {
            statAndHandOver(fd, names, passedOver, take);
            names.clear();
        }
    }
    statAndHandOver(fd, names, passedOver, take);
    ::closedir(dir);
    // In the order of their names, so that a sync tells them in the same order every time.
    std::sort(passedOver.begin(), passedOver.end(),
        [](const PassedOverFile &a, const PassedOverFile &b) { return a.shownName < b.shownName; });
    return passedOver;
}

int VdirFolder::read(const QString &name, QByteArray &content) const
{
    return files::readAllAsWritten(QFile::encodeName(m_path + QLatin1Char('/') + name), content);
}

int VdirFolder::write(const std::vector<CardWrite> &cards, std::vector<CardStamp> &stamps) const
{
    TemporaryCards temporaries;
    for (const auto &[name, content] : cards) {
        if (const int code = temporaries.add(QFile::encodeName(m_path + QLatin1Char('/') + name), content))
            return code;
    }
    if (const int code = flushFileSystemOf(QFile::encodeName(m_path)))
        return code;
    return temporaries.renameAll(stamps);
}

QString VdirFolder::freeTrashName(const QString &name) const
{
    QString candidate = name;
    for (int n = 2; QFile::exists(trashFolder() + QLatin1Char('/') + candidate); ++n)
        candidate = name.chopped(4) + QStringLiteral("-%1.vcf").arg(n);
    return candidate;
}

int VdirFolder::moveToTrash(const QString &name) const
{
    const QByteArray from = QFile::encodeName(m_path + QLatin1Char('/') + name);
    const QByteArray to = QFile::encodeName(trashFolder() + QLatin1Char('/') + freeTrashName(name));
    if (host::renameNoReplace(from, to) != 0)
        return errno == ENOENT ? 0 : errnoCode();
    // The trash keeps a card for a time counted from here, not from its last change.
    ::utimensat(AT_FDCWD, to.constData(), nullptr, 0);
    return 0;
}

int VdirFolder::copyToTrash(const QString &name, const QByteArray &content) const
{
    QByteArray there;
    if (files::readAll(trashFolder() + QLatin1Char('/') + name, there) == 0 && there == content)
        return 0;
    return files::saveAtomically(trashFolder() + QLatin1Char('/') + freeTrashName(name), content);
}

int VdirFolder::linkToTrash(const QString &path, const QString &name) const
{
    struct stat kept
    {
    }, there{};
    const QString trashed = trashFolder() + QLatin1Char('/') + name;
    if (::lstat(QFile::encodeName(path).constData(), &kept) != 0)
        return errnoCode();
    if (::lstat(QFile::encodeName(trashed).constData(), &there) == 0 && there.st_ino == kept.st_ino)
        return 0;
    const QString to = trashFolder() + QLatin1Char('/') + freeTrashName(name);
    bool copied = false;
    if (const int code = linkOrCopy(path, to, copied))
        return code;
    // The trash keeps a card for a time counted from here, not from its last change.
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), nullptr, 0);
    return 0;
}

int VdirFolder::readTrashed(const QString &name, CardFile &file, QByteArray &content) const
{
    const QString path = trashFolder() + QLatin1Char('/') + name;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errnoCode();
    if (!S_ISREG(st.st_mode))
        return io::code::FileNotFound;
    file = {name, cardStampOf(st)};
    return files::readAll(path, content);
}

int VdirFolder::restoreFromTrash(const QString &name) const
{
    const QByteArray from = QFile::encodeName(trashFolder() + QLatin1Char('/') + name);
    const QByteArray to = QFile::encodeName(m_path + QLatin1Char('/') + name);
    return host::renameNoReplace(from, to) == 0 ? 0 : errnoCode();
}

void VdirFolder::emptyTrashOlderThan(int days) const
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addDays(-days);
    const QFileInfoList trashed = QDir(trashFolder()).entryInfoList({QStringLiteral("*.vcf")}, QDir::Files);
    for (const QFileInfo &card : trashed) {
        if (card.lastModified() < limit)
            host::unlink(QFile::encodeName(card.filePath()));
    }
}

VdirFolder::Lock::Lock(const VdirFolder &folder)
    : m_fd(host::open(QFile::encodeName(folder.stateFolder() + QStringLiteral("/lock")),
        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
{
    if (m_fd.get() < 0)
        m_code = errnoCode();
    else if (host::lockForWriting(m_fd.get()) != 0) {
        m_code = io::code::AccessDenied;
        m_heldByAnother = true;
    }
}

} // namespace telkaro::sync
