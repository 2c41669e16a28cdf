#pragma once

#include <QString>

namespace telkaro {

// The changed flag that the results window sets after a DONE; the compaction
// runs only when the flag is exactly this.
inline const QString kChangedFlagSet = QStringLiteral("T");

bool compactionWanted(const QString &changedFlag);

// The compaction at close: rewrites the directory file without its nameless
// records, keeping the others in order, with at least two records. Throws
// io::IoError on a failure of a reported operation and io::GroupFailed on a
// failed tested group; the file is then as it was.
void compactDirectoryFile(const QString &fileName);

// The same, with the temporary file at a place of the caller's choosing (it
// must be on the file's own file system, so that the last rename is atomic);
// an empty name gives a new file of a unique name beside the file.
void compactDirectoryFile(const QString &fileName, const QString &temporaryName);

} // namespace telkaro
