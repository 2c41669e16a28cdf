/*
 * Builds a listing line from a record. Control bytes are blanked before the conversion, so the
 * tabs and the line feed written here are the only ones in the line.
 */
#include "tool/EntryListing.h"

#include "tool/Utf8Bytes.h"

namespace telkaro::tool {

void appendListingLine(QByteArray &out, qint64 recordNumber, const EntryRecord &record)
{
    out.append(QByteArray::number(recordNumber));
    for (const Field field : kAllFields) {
        out.append('\t');
        QByteArray value = record.bytes(field).toByteArray();
        for (char &c : value) {
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        }
        appendUtf8(out, value);
    }
    out.append('\n');
}

} // namespace telkaro::tool
