#pragma once

#include <QString>

namespace telkaro::bench {

// Writes a directory file of `records` varied entries, the same for the same
// arguments. Every hundredth surname starts with "SM" (in upper or lower
// case), so a search for SM finds about 1%; `namelessPercent` of the records
// have a blank NAME. Streams the records, so any size costs little memory.
// Throws io::IoError when the file cannot be written.
void generateDirectoryFile(const QString &fileName, qint64 records, int namelessPercent = 10);

// The prefix that matches about 1% of the generated surnames.
inline QString onePercentSurnamePrefix() { return QStringLiteral("SM"); }

} // namespace telkaro::bench
