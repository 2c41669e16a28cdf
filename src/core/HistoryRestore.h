#pragma once

#include "core/EntryRecord.h"

#include <QList>
#include <QString>
#include <vector>

namespace telkaro {

// A record brought back from the history.
struct Restoration
{
    qint64 serial = 0; // the history entry it came from
    qint64 recordNumber = 0; // where it now stands in the directory file
    EntryRecord record;
};

// Why the history cannot bring an entry back; nothing was written.
struct RestoreRefused
{
    QString why;
};

// Appends the records the history entries numbered `serials` held before
// their change, in that order, under the directory file's lock; the history
// notes each, so that an entry brought back once is refused after (unless
// `again`). Throws RestoreRefused, or io::IoError with the file as it was.
std::vector<Restoration> restoreFromHistory(const QString &fileName, const QList<qint64> &serials, bool again);

} // namespace telkaro
