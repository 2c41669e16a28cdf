#pragma once

#include <QString>
#include <optional>

namespace telkaro {

class EntryRecord;

// DONE's file work: writes the entry over record `recordNumber` of the file,
// or appends it when there is none, and returns the number it now has.
// Opening and seeking form a tested group (io::GroupFailed); the write and
// the close are reported (io::IoError).
qint64 writeEntry(const QString &fileName, const EntryRecord &entry, std::optional<qint64> recordNumber);

} // namespace telkaro
