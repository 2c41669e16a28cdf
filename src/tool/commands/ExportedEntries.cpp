/*
 * Turns raw records into CSV rows or vCards and gathers the text in one buffer that goes to the
 * device in large pieces. The constructor starts the buffer with the CSV header, add() appends one
 * record, and flush() writes what is left, so a caller must end with flush() or the last piece is
 * lost.
 */
#include "tool/commands/ExportedEntries.h"

#include "contacts/csv/CsvWriter.h"
#include "contacts/vcard/VCardWriter.h"
#include "core/EntryRecord.h"
#include "tool/Streams.h"

#include <QIODevice>

namespace telkaro::tool {

namespace {
constexpr qsizetype kChunkBytes = 1 << 20;
} // namespace

void writeWhenFull(QByteArray &text, QIODevice &out)
{
    if (text.size() >= kChunkBytes) {
        out.write(text);
        text.clear();
    }
}

// The device, the streams and the file name are held by reference and must outlive this object.
ExportedEntries::ExportedEntries(QIODevice &out, bool csv, Streams &streams, const QString &fileName)
    : m_out(out)
    , m_csv(csv)
    , m_streams(streams)
    , m_fileName(fileName)
    , m_text(csv ? contacts::CsvWriter::header() : QByteArray())
{}

void ExportedEntries::add(qint64 recordNumber, const char *raw)
{
    using contacts::VCardWriter;
    const EntryRecord record = EntryRecord::fromRaw(QByteArrayView(raw, EntryRecord::kSize));
    if (m_csv) {
        contacts::CsvWriter::appendRow(m_text, record);
    } else {
        for (const Field field : VCardWriter::appendCard(m_text, record, VCardWriter::newUid())) {
            m_streams.warn(m_fileName,
                QStringLiteral("record %1, %2: a control character was written as a blank")
                    .arg(recordNumber)
                    .arg(fieldKey(field)));
        }
    }
    // Tested after a whole entry, so a piece may pass 1048576 bytes but ends where an entry ends.
    writeWhenFull(m_text, m_out);
}

void ExportedEntries::flush()
{
    m_out.write(m_text);
    m_text.clear();
}

} // namespace telkaro::tool
