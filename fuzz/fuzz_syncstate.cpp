// The sync's state and journal files as a vdir holds them (a folder others
// may write to): any bytes must read as a state or fail with a reason, and a
// state that reads must read back the same once written.
#include "sync/SyncState.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

using namespace telkaro::sync;

namespace {

QString folder()
{
    static const QTemporaryDir dir;
    return dir.path();
}

template <typename File> void roundTrip(const QString &path, const QString &again, const File &read)
{
    if (read.save(again) != 0)
        __builtin_trap();
    File reread;
    QString error;
    if (File::load(again, reread, error) != 0 || !error.isEmpty())
        __builtin_trap();
    if (reread.save(path) != 0)
        __builtin_trap();
}

// The same pairs, their entries' values compared (a state of the first
// format held whole records, of which only the values are written again).
bool samePairs(const std::vector<SyncPair> &a, const std::vector<SyncPair> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SyncPair &x, const SyncPair &y) {
        return x.card == y.card && x.recordNumber == y.recordNumber && x.stamp == y.stamp && x.cardHash == y.cardHash
            && x.written == y.written && x.entry.hasSameValues(y.entry);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder() + QStringLiteral("/input");
    const QString again = folder() + QStringLiteral("/again");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    SyncState state;
    QString error;
    if (SyncState::load(path, state, error) == 0 && error.isEmpty()) {
        roundTrip(path, again, state);
        SyncState reread;
        SyncState::load(path, reread, error);
        if (!samePairs(reread.pairs, state.pairs) || reread.directoryFile != state.directoryFile)
            __builtin_trap();
    }
    SyncJournal journal;
    error.clear();
    if (SyncJournal::load(path, journal, error) == 0 && error.isEmpty()) {
        roundTrip(path, again, journal);
        SyncJournal reread;
        SyncJournal::load(path, reread, error);
        if (!samePairs(reread.changes.pairs, journal.changes.pairs) || reread.fileBefore != journal.fileBefore)
            __builtin_trap();
    }
    return 0;
}
