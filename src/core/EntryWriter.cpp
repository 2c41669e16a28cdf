#include "core/EntryWriter.h"

#include "core/DirectoryFile.h"
#include "platform/IoStatus.h"

namespace telkaro {

qint64 writeEntry(const QString &fileName, const EntryRecord &entry, std::optional<qint64> recordNumber)
{
    DirectoryFile file(fileName);
    // One tested group, stopped at its first failure so that the error box
    // names the cause ("File not found"), not the seek on a file never opened.
    file.openExisting();
    io::testGroup();
    file.seek(recordNumber.value_or(0));
    io::testGroup();

    qint64 writtenAt = recordNumber.value_or(0);
    if (!recordNumber) {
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
    return writtenAt;
}

} // namespace telkaro
