#include "platform/NewFile.h"

#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telkaro::files {
namespace {

// Unique temporary names are the target's name, this and six letters or
// digits: a form no user's own file is likely to have, so leftovers of it
// can be removed without asking.
constexpr char kUniqueInfix[] = ".telkaro-";
constexpr int kUniqueLetters = 6;
constexpr int kNameTries = 100;

QByteArray fileNameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray inFolderOf(const QByteArray &path, const QByteArray &name)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? name : path.left(slash + 1) + name;
}

QByteArray randomLetters()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters(kUniqueLetters, Qt::Uninitialized);
    for (char &letter : letters)
        letter = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return letters;
}

bool isUniqueNameOf(const QByteArray &entry, const QByteArray &targetName)
{
    const QByteArray stem = targetName + kUniqueInfix;
    if (entry.size() != stem.size() + kUniqueLetters || !entry.startsWith(stem))
        return false;
    for (const char c : entry.mid(stem.size())) {
        if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Removes the name `path` unless a live process holds the regular file it
// names; a link goes by its own name, its target untouched. False when the
// name is still there.
bool removeLeftover(const QByteArray &path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const bool live = fd >= 0 && host::lockedElsewhere(fd);
        if (fd >= 0)
            ::close(fd);
        if (live)
            return false;
    }
    return host::unlink(path) == 0 || errno == ENOENT;
}

// The unique temporary files of the target that their processes left behind.
void removeLeftoversOf(const QByteArray &target)
{
    const QByteArray folder = folderOf(target);
    const QByteArray targetName = fileNameOf(target);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isUniqueNameOf(name, targetName))
            removeLeftover(inFolderOf(target, name));
    }
    ::closedir(dir);
}

bool unnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

} // namespace

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : path.left(std::max<qsizetype>(slash, 1));
}

NewFile::NewFile(const QByteArray &target, const QByteArray &temporaryName)
    : m_target(target)
    , m_path(temporaryName)
    , m_unique(temporaryName.isEmpty())
{
    removeLeftoversOf(m_target);
    if (!m_unique && !removeLeftover(m_path)) {
        m_openError = EBUSY; // another process's work in progress
        return;
    }
    m_fd = host::Descriptor(host::createUnnamed(folderOf(m_target)));
    if (m_fd.get() < 0 && unnamedUnsupported(errno))
        createNamed();
    else if (m_fd.get() < 0)
        m_openError = errno;
    if (m_fd.get() >= 0)
        host::lockForWriting(m_fd.get()); // nobody else can have it open yet
}

NewFile::~NewFile()
{
    m_fd.reset();
    if (m_named)
        host::unlink(m_path);
}

void NewFile::createNamed()
{
    if (m_unique) {
        m_path = m_target + kUniqueInfix + QByteArray(kUniqueLetters, 'X');
        m_fd = host::Descriptor(host::createUnique(m_path));
    } else {
        m_fd = host::Descriptor(
            host::open(m_path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    }
    if (m_fd.get() < 0)
        m_openError = errno;
    m_named = m_fd.get() >= 0;
}

void NewFile::takeTargetMode()
{
    struct stat st
    {
    };
    const bool regular = ::lstat(m_target.constData(), &st) == 0 && S_ISREG(st.st_mode);
    ::fchmod(m_fd.get(), regular ? (st.st_mode & 07777) : host::defaultFileMode());
}

int NewFile::name()
{
    if (m_named)
        return 0;
    for (int tries = 0; tries < kNameTries; ++tries) {
        if (m_unique)
            m_path = m_target + kUniqueInfix + randomLetters();
        if (host::linkOpenFile(m_fd.get(), m_path) == 0) {
            m_named = true;
            return 0;
        }
        const int error = errno;
        if (error != EEXIST)
            return error;
        // A fixed name taken since the start: a leftover goes, a live file stays.
        if (!m_unique && !removeLeftover(m_path))
            return EBUSY;
    }
    return EEXIST;
}

} // namespace telkaro::files
