#pragma once

#include "core/HistoryEntry.h"
#include "platform/HostCalls.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace telkaro {

// The history beside a directory file (".friends.tkr.history" for
// "friends.tkr"): every record that a DONE, a compaction or a sync changed,
// blanked or dropped, as it was, so that it can be brought back.
//
// An entry is written and on the disk before its change is made, and marked
// done after; an entry a crash left unmarked is settled by the next append
// from the record the file then holds. Whoever appends holds the directory
// file's lock, so the history needs none of its own.
//
// Fixed entries of HistoryEntry::kSize bytes: a torn last entry is found by
// its check and cut off. It keeps 90 days and at most 10 MB, the oldest going
// first, and has the permissions of its directory file.
class History
{
public:
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
    static constexpr int kKeptDays = 90;

    explicit History(const QString &directoryFile);
    // An append not marked done is settled from the file as it now is: a
    // change that failed takes its entries back out again.
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    static QString fileNameFor(const QString &directoryFile);
    const QString &fileName() const { return m_path; }

    // Every whole entry (of the kinds `wanted` takes, when given), oldest
    // first; none when there is no history. Throws io::IoError.
    std::vector<HistoryEntry> read(const std::function<bool(HistoryKind)> &wanted = {}) const;

    // Gives the entries their serials and the time, and puts them on the
    // disk after what is there, dropping what is past the bounds. Throws
    // io::IoError; the history and the directory file are then as they were.
    void append(std::vector<HistoryEntry> entries);
    // The entries of the last append are done. A failure here is left for the
    // next append to settle.
    void markDone();
    // Empties the history. Throws io::IoError.
    void forget();

    // The clock of the entries' times, in milliseconds since the epoch; an
    // empty function restores the system's.
    static void setClock(std::function<qint64()> now);

private:
    qint64 wholeEnd(qint64 size) const;
    std::optional<HistoryEntry> entryAt(qint64 offset) const;
    qint64 settlePending(qint64 end) const;
    bool pastBounds(qint64 end, qint64 adding) const;
    void rewriteWithin(qint64 end, const QByteArray &adding);
    void openForAppend();
    void settleBatch();

    QString m_directoryFile;
    QString m_path;
    host::Descriptor m_fd;
    QByteArray m_batch; // the last append, to be marked done
    qint64 m_batchAt = -1;
    bool m_made = false; // the last append made the history file
};

} // namespace telkaro
