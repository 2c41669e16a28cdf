/*
 * Walks a directory file from front to back in rounds, each reading several consecutive pieces on
 * parallel threads. m_next marks where the coming round starts and moves only in readRound(),
 * while m_failures holds one code per piece of the latest round. A caller repeats rounds until
 * nextPieces() gives 0, then calls finish().
 */
#include "core/RecordRounds.h"

#include "platform/IoStatus.h"
#include "platform/ThreadShares.h"

#include <algorithm>

namespace telkaro {
namespace {

// About cat's read size: a run stays in the processor's cache while it is looked at.
constexpr qint64 kRunRecords = 1024;

} // namespace

RecordRounds::RecordRounds(const QString &fileName)
    : m_file(fileName)
{
    m_file.openExisting();
    m_count = std::max<qint64>(m_file.recordCount(), 0);
}

qsizetype RecordRounds::nextPieces() const
{
    const qint64 left = m_count - m_next;
    // With 100000 records left, four pieces remain to be read; the round takes fewer if
    // shareThreads() is lower.
    return qsizetype(std::min<qint64>((left + kPieceRecords - 1) / kPieceRecords, host::shareThreads()));
}

void RecordRounds::readRound(const std::function<void(qsizetype piece, const RecordRun &run)> &look)
{
    const qsizetype pieces = nextPieces();
    const qint64 first = m_next;
    // Sized before the threads start, so each piece can write its own slot without a lock. This
    // also wipes the previous round's codes, so failure() must be asked between rounds.
    m_failures.assign(pieces, 0);
    host::runSharesOnThreads(pieces, [&](qsizetype piece) {
        const qint64 start = first + piece * kPieceRecords;
        readPiece(start, std::min(start + kPieceRecords, m_count), piece, look);
    });
    m_next = std::min(first + pieces * kPieceRecords, m_count);
}

void RecordRounds::readPiece(
    qint64 first, qint64 end, qsizetype piece, const std::function<void(qsizetype piece, const RecordRun &run)> &look)
{
    thread_local QByteArray bytes;
    bytes.resize(kRunRecords * EntryRecord::kSize);
    for (qint64 start = first; start < end; start += kRunRecords) {
        const qint64 count = std::min(kRunRecords, end - start);
        if (!m_file.readRecordsAt(start, count, bytes.data())) {
            m_failures[piece] = io::take();
            return;
        }
        look(piece, RecordRun{start, count, bytes.constData()});
    }
}

void RecordRounds::finish()
{
    m_file.close();
    io::report();
}

} // namespace telkaro
