#pragma once

#include "core/DirectoryFile.h"

#include <QString>

namespace telkaro {

class EntryRecord;

// A new version of a directory file, built record by record in a temporary
// file and put in the target's place in one rename. Until commit() succeeds
// the target is untouched, so at every moment it is whole, old or new.
class DirectoryFileRewrite
{
public:
    // Creates (or empties) the temporary file. Unreported: the caller tests
    // the pending I/O error in its own style.
    DirectoryFileRewrite(const QString &target, const QString &temporaryName);
    // A rewrite that was not committed removes the temporary file it made.
    ~DirectoryFileRewrite();
    DirectoryFileRewrite(const DirectoryFileRewrite &) = delete;
    DirectoryFileRewrite &operator=(const DirectoryFileRewrite &) = delete;

    // Appends at the temporary file's record count; each step is reported.
    void append(const EntryRecord &record);
    // Flushes the temporary file to disk, closes it and renames it over the
    // target; each step is reported.
    void commit();

private:
    void discard();

    QString m_target;
    DirectoryFile m_temporary;
    bool m_created = false;
    bool m_committed = false;
};

} // namespace telkaro
