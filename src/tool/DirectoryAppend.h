#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <vector>

namespace telkaro {
class DirectoryFile;
}

namespace telkaro::tool {

// Appends the records to a directory file, which is created when it does not
// exist. The new version is built beside it and takes its place in one
// rename, so a failure leaves the file as it was. Throws io::IoError.
void appendToDirectoryFile(const QString &fileName, const std::vector<EntryRecord> &records);

// Replaces the records of a directory file, which `current` holds open (and
// locked) or which does not exist yet, with `records`, in one rename; the
// lock is held until the new file is in place. Throws io::IoError.
void replaceDirectoryFile(DirectoryFile &current, const std::vector<EntryRecord> &records);

} // namespace telkaro::tool
