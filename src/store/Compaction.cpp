/*
 * Holds one function that takes a file name and does nothing.
 */
#include "store/Compaction.h"

namespace telkaro {

void compactDirectoryFile(const QString &fileName) { (void)fileName; }

} // namespace telkaro
