#pragma once

#include "core/DirectoryFile.h"
#include "core/Search.h"

#include <functional>
#include <vector>

namespace telkaro {

// Every record of a file in file order, a round at a time, each round cut in
// pieces that threads read and look at at once (host::runSharesOnThreads):
// most of a scan is the copying of the file's pages, which several cores do
// sooner than one. As with RecordScan, opening and counting are neither
// reported nor tested, the count is taken once, and a file shortened
// meanwhile fails the read with "Read beyond end of file".
class RecordRounds
{
public:
    // 4.4 MB: big enough to be worth a thread, small enough that a round's
    // kept records stay a small part of the file.
    static constexpr qint64 kPieceRecords = 32768;

    explicit RecordRounds(const QString &fileName);

    // How many pieces the next round has: 0 at the end.
    qsizetype nextPieces() const;
    // Reads the next round: look(piece, run) for each run of its pieces (0 to
    // nextPieces() - 1), a piece's runs in file order on one thread. A piece
    // stops at a failed read, whose code failure(piece) then gives; 0 when
    // the piece was read whole.
    void readRound(const std::function<void(qsizetype piece, const RecordRun &run)> &look);
    int failure(qsizetype piece) const { return m_failures[piece]; }
    // Closes the file as a reported operation (io::IoError).
    void finish();

private:
    void readPiece(qint64 first, qint64 end, qsizetype piece,
        const std::function<void(qsizetype piece, const RecordRun &run)> &look);

    DirectoryFile m_file;
    qint64 m_count = 0;
    qint64 m_next = 0;
    std::vector<int> m_failures;
};

} // namespace telkaro
