/*
 * Keeps the benchmarks' input files in one temporary directory, created on first use and removed
 * when the process exits normally. A generated file is built once for a given record count and
 * found by that count afterwards.
 */
#include "BenchFiles.h"

#include "Generator.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace telkaro::bench {
namespace {

QTemporaryDir &directory()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/telkaro-bench-XXXXXX"));
    return dir;
}

} // namespace

QString generatedFile(qint64 records)
{
    static QMap<qint64, QString> made;
    auto found = made.find(records);
    if (found == made.end()) {
        const QString path = scratchFile(QStringLiteral("generated-%1.tkr").arg(records));
        generateDirectoryFile(path, records);
        // Stored only after the generation returns, so a throw leaves no path here and the next
        // call tries again.
        found = made.insert(records, path);
    }
    return *found;
}

QString scratchFile(const QString &name) { return directory().filePath(name); }

double peakResidentMiB()
{
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

} // namespace telkaro::bench
