#include "core/DirectoryFileRewrite.h"

#include "platform/IoStatus.h"

namespace telkaro {

DirectoryFileRewrite::DirectoryFileRewrite(const QString &target, const QString &temporaryName)
    : m_target(target)
    , m_temporary(temporaryName.isEmpty() ? target : temporaryName)
{
    if (temporaryName.isEmpty())
        m_temporary.createUnique();
    else
        m_temporary.create();
    // Only a file this rewrite made is ever removed: a temporary file that
    // could not be created may be another copy's work in progress.
    m_created = m_temporary.isOpen();
}

DirectoryFileRewrite::~DirectoryFileRewrite()
{
    if (m_created && !m_committed)
        discard();
}

void DirectoryFileRewrite::discard()
{
    // The failure that stopped the rewrite is the one the user hears of.
    const int pending = io::take();
    if (m_temporary.isOpen())
        m_temporary.close();
    if (!m_temporary.isOpen())
        m_temporary.erase();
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
    // Until the rename, another process that opened the temporary file by its name must not lock it.
    m_heldLocks.push_back(m_temporary.holdLock());
    m_temporary.close();
    io::report();
    if (replacing)
        m_temporary.replace(m_target);
    else
        m_temporary.rename(m_target);
    io::report();
    m_committed = true;
    m_heldLocks.clear();
}

} // namespace telkaro
