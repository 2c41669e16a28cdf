#pragma once

#include "core/DirectoryFile.h"
#include "core/DirectoryFileRewrite.h"
#include "core/EntryRecord.h"
#include "core/ExistingEntries.h"

#include <QString>
#include <optional>
#include <vector>

namespace telkaro {

// An append to a directory file, which is created when it does not exist.
// The new version is built beside it, the old records first, and takes its
// place in one rename, so a failure leaves the file as it was; the old file
// stays locked from its first read to that rename. Each step throws
// io::IoError.
class DirectoryAppend
{
public:
    // Copies the file's records into the new version, counting each in `existing`.
    DirectoryAppend(const QString &fileName, ExistingEntries &existing);
    DirectoryAppend(const DirectoryAppend &) = delete;
    DirectoryAppend &operator=(const DirectoryAppend &) = delete;

    void append(const EntryRecord &record);
    // Puts the new version in the file's place; without it the file stays as it was.
    void commit();

private:
    DirectoryFile m_current; // open while there is an old file
    std::optional<DirectoryFileRewrite> m_rewrite;
};

// The records appended in one go.
void appendToDirectoryFile(const QString &fileName, const std::vector<EntryRecord> &records);

// Replaces the records of a directory file, which `current` holds open (and
// locked) or which does not exist yet, with `records`, in one rename; the
// lock is held until the new file is in place. Throws io::IoError.
void replaceDirectoryFile(DirectoryFile &current, const std::vector<EntryRecord> &records);

} // namespace telkaro
