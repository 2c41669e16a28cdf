#include "core/Compaction.h"

#include "core/DirectoryFile.h"
#include "core/DirectoryFileRewrite.h"
#include "core/EntryRecord.h"
#include "core/HistoryChanges.h"
#include "platform/IoStatus.h"

namespace telkaro {
namespace {

// A compacted file never has fewer records than this, so that the entry
// editor always finds a blank record to fill.
constexpr int kMinimumRecords = 2;

} // namespace

bool compactionWanted(const QString &changedFlag) { return changedFlag == kChangedFlagSet; }

void compactDirectoryFile(const QString &fileName) { compactDirectoryFile(fileName, QStringLiteral("quib.da1")); }

void compactDirectoryFile(const QString &fileName, const QString &temporaryName)
{
    DirectoryFile current(fileName);
    current.openExisting();
    DirectoryFileRewrite rewrite(fileName, temporaryName);
    rewrite.holdLockOf(current);
    // A seek on a file that did not open would only bury the reason under "not open".
    if (current.isOpen())
        current.seek(0);
    io::testGroup();

    EntryRecord entry;
    CompactionDrops drops(fileName);
    qint64 kept = 0;
    for (qint64 number = 0;; ++number) {
        const bool atEnd = current.atEnd();
        io::report();
        if (atEnd)
            break;
        current.read(entry);
        io::report();
        if (entry.isNameless()) {
            drops.add(number, entry);
            continue;
        }
        rewrite.append(entry);
        ++kept;
    }
    if (kept < kMinimumRecords) {
        entry.clearLengths();
        rewrite.append(entry);
        rewrite.append(entry);
    }
    drops.write();
    current.close();
    io::report();
    rewrite.commit();
    drops.done();
}

} // namespace telkaro
