#pragma once

#include <QString>

namespace telkaro {

// The compaction at close: rewrites the directory file without its nameless
// records, keeping the others in order, with at least two records. Throws
// io::IoError on a failure of a reported operation and io::GroupFailed on a
// failed tested group; the file is then as it was.
void compactDirectoryFile(const QString &fileName);

} // namespace telkaro
