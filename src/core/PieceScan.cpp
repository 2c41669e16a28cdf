/*
 * Reads a directory file's records by piece number, so that several threads can share one open
 * file. The count taken in the constructor fixes the piece boundaries; finish() belongs after the
 * last read.
 */
#include "core/PieceScan.h"

#include "platform/IoStatus.h"

#include <algorithm>

namespace telkaro {
namespace {

// About cat's read size: a run stays in the processor's cache while it is looked at.
constexpr qint64 kRunRecords = 1024;

} // namespace

PieceScan::PieceScan(const QString &fileName)
    : m_file(fileName)
{
    m_file.openExisting();
    m_count = std::max<qint64>(m_file.recordCount(), 0);
}

int PieceScan::read(qsizetype piece, const std::function<void(const RecordRun &run)> &look) const
{
    // One buffer per thread, overwritten by each run: look must copy whatever it wants to keep.
    thread_local QByteArray bytes;
    bytes.resize(kRunRecords * EntryRecord::kSize);
    // With 5000 records, piece 1 covers records 4096 to 4999, a single run of 904.
    const qint64 end = std::min((piece + 1) * kPieceRecords, m_count);
    for (qint64 first = piece * kPieceRecords; first < end; first += kRunRecords) {
        const qint64 count = std::min(kRunRecords, end - first);
        if (!m_file.readRecordsAt(first, count, bytes.data()))
            return io::take();
        look(RecordRun{first, count, bytes.constData()});
    }
    return 0;
}

void PieceScan::finish()
{
    m_file.close();
    io::report();
}

} // namespace telkaro
