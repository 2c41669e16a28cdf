#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <optional>

namespace telkaro {

// A record as a search read it: where it lies and its values then.
struct RecordOnFile
{
    qint64 number = 0;
    EntryRecord bytes;
};

// DONE's file work: writes the entry over the record `over` names, or appends
// it when there is none, and returns the number it now has. Opening and
// seeking form a tested group (io::GroupFailed), except that a lock another
// process held past the open's wait is reported (io::code::HeldElsewhere);
// the check, the write and the
// close are reported (io::IoError). When the record no longer holds the values
// the search read (another program changed the file since), nothing is
// written and io::code::ChangedElsewhere is reported; a write that fails
// leaves the file as it was.
qint64 writeEntry(const QString &fileName, const EntryRecord &entry, const std::optional<RecordOnFile> &over);

} // namespace telkaro
