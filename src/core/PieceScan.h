#pragma once

#include "core/DirectoryFile.h"
#include "core/Search.h"

#include <functional>

namespace telkaro {

// Every record of a file in pieces that several threads may read at once
// (host::runInOrder): most of a scan is the copying of the file's pages,
// which several cores do sooner than one. As with RecordScan, opening and
// counting are neither reported nor tested, the count is taken once, and a
// file shortened meanwhile fails the read with "Read beyond end of file".
class PieceScan
{
public:
    // 553 KB: a piece is worth the locking around it, and a few dozen kept
    // pieces stay a small part of the file.
    static constexpr qint64 kPieceRecords = 4096;

    explicit PieceScan(const QString &fileName);

    qsizetype pieces() const { return qsizetype((m_count + kPieceRecords - 1) / kPieceRecords); }
    // Reads piece `piece`: look(run) for each run of its records, in file
    // order. Returns 0, or the code of the failed read that stopped it, after
    // the runs before it were looked at.
    int read(qsizetype piece, const std::function<void(const RecordRun &run)> &look) const;
    // Closes the file as a reported operation (io::IoError).
    void finish();

private:
    DirectoryFile m_file;
    qint64 m_count = 0;
};

} // namespace telkaro
