/*
 * Writes a directory file anew through a DirectoryFileRewrite, which is filled completely before
 * putInPlace() swaps it in. Whether there is an old file decides if its lock is held by the
 * rewrite and which kind of commit ends the work.
 */
#include "tool/DirectoryAppend.h"

#include "core/DirectoryFile.h"
#include "core/DirectoryFileRewrite.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QFileInfo>

namespace telkaro::tool {
namespace {

// Puts the rewrite in the file's place: over the old file, which `current`
// holds open, or as a new file when there was none.
void putInPlace(DirectoryFileRewrite &rewrite, DirectoryFile &current)
{
    if (!current.isOpen()) {
        rewrite.commitAsNewFile();
        return;
    }
    // holdLockOf() has the rewrite keep the lock, so closing the old file here does not give it up
    // before commit().
    current.close();
    io::report();
    rewrite.commit();
}

} // namespace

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
    // Old records are copied as they are, nameless ones included; without an old file the loop
    // does not run.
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
    putInPlace(rewrite, current);
}

void replaceDirectoryFile(DirectoryFile &current, const std::vector<EntryRecord> &records)
{
    DirectoryFileRewrite rewrite(current.name());
    io::report();
    if (current.isOpen())
        rewrite.holdLockOf(current);
    for (const EntryRecord &record : records)
        rewrite.append(record);
    putInPlace(rewrite, current);
}

} // namespace telkaro::tool
