/*
 * Opens a directory file and closes it again, asking for errors after both steps.
 */
#include "tool/commands/RecordScan.h"

#include "core/DirectoryFile.h"

namespace telkaro::tool {

void probe(const QString &fileName)
{
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    file.close();
    io::report();
}

} // namespace telkaro::tool
