#pragma once

#include "core/DirectoryFile.h"
#include "platform/HostCalls.h"
#include "platform/NewFile.h"

#include <QString>
#include <optional>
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
    // Creates the new version, locked, beside the file that `target` leads
    // to: a rewrite of a name that is a link replaces the link's target and
    // leaves the link. A target that leads to anything but a regular file (a
    // folder, a FIFO, a device) is refused ("File access denied"). With a
    // temporary name (in the same folder as that file), the new version takes
    // that name just before the last rename; a leftover of that name is
    // removed first, but one that a live process holds (its work in progress)
    // is not touched and the creation fails. Without, a unique name beside it.
    // Unreported: the caller tests the pending I/O error in its own style.
    explicit DirectoryFileRewrite(const QString &target, const QString &temporaryName = {});
    // A rewrite that was not committed leaves no file behind.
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

    QString m_target; // as given
    QString m_placed; // the file the new version replaces: the one a link leads to
    std::optional<files::NewFile> m_made;
    DirectoryFile m_temporary;
    std::vector<host::Descriptor> m_heldLocks;
    bool m_committed = false;
};

} // namespace telkaro
