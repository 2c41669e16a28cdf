#pragma once

#include <QString>

namespace telkaro::bench {

// A generated directory file of `records` records (10% nameless), made once
// per run in a temporary directory and then served from the page cache.
QString generatedFile(qint64 records);

// A path for a scratch file in the same temporary directory.
QString scratchFile(const QString &name);

// The process's peak resident memory so far, in MiB.
double peakResidentMiB();

} // namespace telkaro::bench
