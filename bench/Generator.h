#pragma once

#include <QString>

namespace telkaro::bench {

// Writes a directory file of `records` varied entries, the same for the same
// arguments. The surnames come from a list of one hundred in turn, one in ten
// in lower case, so the prefixes below match a fixed share of them;
// `namelessPercent` of the records have a blank NAME. Streams the records, so
// any size costs little memory. Throws io::IoError when the file cannot be
// written.
void generateDirectoryFile(const QString &fileName, qint64 records, int namelessPercent = 10);

// Surname prefixes and the share of the generated records they match.
inline QString eightPercentSurnamePrefix() { return QStringLiteral("S"); }
inline QString onePercentSurnamePrefix() { return QStringLiteral("SM"); }
inline QString unmatchedSurnamePrefix() { return QStringLiteral("ZZ"); }

} // namespace telkaro::bench
