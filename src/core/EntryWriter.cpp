#include "core/EntryWriter.h"

#include "core/DirectoryFile.h"
#include "core/HistoryChanges.h"
#include "platform/IoStatus.h"

namespace telkaro {
namespace {

// Reads the record the file now holds at the position and throws unless it
// holds the values the search read; a file grown shorter no longer holds them
// either. The bytes after the values carry no meaning, and the found rows do
// not keep them. Returns the record as it stands.
EntryRecord checkUnchanged(DirectoryFile &file, const RecordOnFile &over)
{
    EntryRecord now;
    file.read(now);
    if (io::pending() == io::code::ReadBeyondEnd) {
        io::take();
        io::fail(io::code::ChangedElsewhere);
    }
    io::report();
    if (!now.hasSameValues(over.bytes))
        throw io::IoError(io::code::ChangedElsewhere);
    file.seek(over.number);
    io::report();
    return now;
}

} // namespace

qint64 writeEntry(const QString &fileName, const EntryRecord &entry, const std::optional<RecordOnFile> &over)
{
    DirectoryFile file(fileName);
    // One tested group, stopped at its first failure so that the error box
    // names the cause ("File not found"), not the seek on a file never opened.
    file.openExisting();
    // Another program holding the file past the wait is no fault of the file:
    // DONE ends, the program goes on, and the user may press DONE again.
    if (io::pending() == io::code::HeldElsewhere)
        io::report();
    io::testGroup();
    const qint64 number = over ? over->number : 0;
    file.seek(number);
    io::testGroup();

    qint64 writtenAt = number;
    History history(fileName);
    if (over) {
        // The old values reach the history's disk before the write can lose them.
        if (const auto change = changeByDone(number, checkUnchanged(file, *over), entry))
            history.append({*change});
    } else {
        writtenAt = file.recordCount();
        file.seek(writtenAt);
    }
    // A failed append seek leaves the position at record 0; its error is
    // reported here, in place of the write, so that record is not overwritten.
    if (io::pending() == 0)
        file.write(entry);
    io::report();
    file.close();
    io::report();
    history.markDone();
    return writtenAt;
}

} // namespace telkaro
