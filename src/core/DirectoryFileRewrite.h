#pragma once

#include "core/DirectoryFile.h"
#include "platform/HostCalls.h"

#include <QString>
#include <vector>

namespace telkaro {

class EntryRecord;

// A new version of a directory file, built record by record in a temporary
// file and put in the target's place in one rename. Until commit() succeeds
// the target is untouched, so at every moment it is whole, old or new.
//
// Another process may rewrite the same file at the same time: the temporary
// file stays locked until it has taken the target's name, and the caller
// holds the old file's lock (holdLockOf) from reading it to that rename, so
// the other process's open is refused ("File access denied") and it never
// reads a file about to be replaced nor writes into one still being built.
class DirectoryFileRewrite
{
public:
    // Creates the temporary file, locked: with a name, that file (an unlocked
    // one of that name, left by a crash, is emptied; a locked one, another
    // process's work in progress, is not touched and the creation fails);
    // without, a new file of a unique name beside the target. Unreported: the
    // caller tests the pending I/O error in its own style.
    explicit DirectoryFileRewrite(const QString &target, const QString &temporaryName = {});
    // A rewrite that was not committed removes the temporary file it made.
    ~DirectoryFileRewrite();
    DirectoryFileRewrite(const DirectoryFileRewrite &) = delete;
    DirectoryFileRewrite &operator=(const DirectoryFileRewrite &) = delete;

    // Keeps the lock of `current`, the open old file, until the rewrite ends,
    // so it stays held after current is closed.
    void holdLockOf(const DirectoryFile &current);
    // Appends at the temporary file's record count; each step is reported.
    void append(const EntryRecord &record);
    // Flushes the temporary file to disk, closes it and renames it over the
    // target; each step is reported.
    void commit();
    // The same for a target that did not exist: a file another process made
    // under that name meanwhile is never replaced, and the commit fails.
    void commitAsNewFile();

private:
    void commit(bool replacing);
    void discard();

    QString m_target;
    DirectoryFile m_temporary;
    std::vector<host::Descriptor> m_heldLocks;
    bool m_created = false;
    bool m_committed = false;
};

} // namespace telkaro
