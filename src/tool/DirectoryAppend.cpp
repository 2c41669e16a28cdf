#include "tool/DirectoryAppend.h"

#include "core/DirectoryFile.h"
#include "core/DirectoryFileRewrite.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QFileInfo>

namespace telkaro::tool {

void appendToDirectoryFile(const QString &fileName, const std::vector<EntryRecord> &records)
{
    const bool exists = QFileInfo(files::resolve(fileName)).isFile();
    DirectoryFile current(fileName);
    if (exists) {
        current.openExisting();
        io::report();
    }
    DirectoryFileRewrite rewrite(fileName);
    io::report();
    if (exists)
        rewrite.holdLockOf(current);
    EntryRecord record;
    while (exists) {
        const bool atEnd = current.atEnd();
        io::report();
        if (atEnd)
            break;
        current.read(record);
        io::report();
        rewrite.append(record);
    }
    for (const EntryRecord &added : records)
        rewrite.append(added);
    if (!exists) {
        rewrite.commitAsNewFile();
        return;
    }
    current.close();
    io::report();
    rewrite.commit();
}

} // namespace telkaro::tool
