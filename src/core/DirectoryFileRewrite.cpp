#include "core/DirectoryFileRewrite.h"

#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace telkaro {
namespace {

bool isOtherThanRegularFile(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString canonicalFolderOf(const QString &path) { return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath(); }

// The temporary name, kept only where the new version must be made: in the
// folder of the file it replaces, so that the last rename is atomic.
QString temporaryNameBeside(const QString &placed, const QString &temporaryName)
{
    if (temporaryName.isEmpty() || canonicalFolderOf(temporaryName) != canonicalFolderOf(placed))
        return {};
    return files::resolve(temporaryName);
}

} // namespace

DirectoryFileRewrite::DirectoryFileRewrite(const QString &target, const QString &temporaryName)
    : m_target(target)
    , m_placed(files::followLinks(target))
{
    if (const int code = faults::take(FileOp::Create)) {
        io::fail(code);
        return;
    }
    if (isOtherThanRegularFile(m_placed)) {
        io::fail(io::code::AccessDenied);
        return;
    }
    m_made.emplace(QFile::encodeName(m_placed), QFile::encodeName(temporaryNameBeside(m_placed, temporaryName)));
    if (const int error = m_made->openError()) {
        io::fail(io::codeForErrno(error));
        m_made.reset();
        return;
    }
    m_temporary.adoptNew(host::Descriptor(host::duplicate(m_made->fd())));
}

DirectoryFileRewrite::~DirectoryFileRewrite()
{
    if (m_made && !m_committed)
        discard();
}

void DirectoryFileRewrite::discard()
{
    // The failure that stopped the rewrite is the one the user hears of.
    const int pending = io::take();
    if (m_temporary.isOpen())
        m_temporary.close();
    m_made.reset();
    io::take();
    if (pending)
        io::fail(pending);
}

void DirectoryFileRewrite::holdLockOf(const DirectoryFile &current) { m_heldLocks.push_back(current.holdLock()); }

void DirectoryFileRewrite::append(const EntryRecord &record)
{
    const qint64 count = m_temporary.recordCount();
    io::report();
    m_temporary.seek(count);
    io::report();
    m_temporary.write(record);
    io::report();
}

void DirectoryFileRewrite::commit() { commit(true); }

void DirectoryFileRewrite::commitAsNewFile() { commit(false); }

void DirectoryFileRewrite::commit(bool replacing)
{
    m_temporary.flush();
    io::report();
    // Named only now that it is whole; it stays locked until it has the target's name.
    m_made->takeTargetMode();
    if (const int error = m_made->name())
        io::fail(io::codeForErrno(error));
    io::report();
    m_temporary.bind(QFile::decodeName(m_made->path()));
    m_temporary.close();
    io::report();
    if (replacing)
        m_temporary.replace(m_placed);
    else
        m_temporary.rename(m_target);
    io::report();
    m_made->placed();
    m_committed = true;
    m_made.reset();
    m_heldLocks.clear();
}

} // namespace telkaro
