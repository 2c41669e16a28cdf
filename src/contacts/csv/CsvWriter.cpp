/*
 * Writes records as comma-separated lines into a caller's buffer, quoting a field only when its
 * bytes call for it; the header is a fixed line, so its names must stay in the order of
 * kAllFields.
 */
#include "contacts/csv/CsvWriter.h"

#include "contacts/Utf8Bytes.h"

#include <algorithm>

namespace telkaro::contacts {
namespace {

bool needsQuotes(QByteArrayView value)
{
    if (value.isEmpty())
        return false;
    if (value.front() == ' ' || value.back() == ' ')
        return true;
    // Without the cast, bytes from 0x80 on would be negative where char is signed and would count
    // as control characters.
    return std::any_of(value.begin(), value.end(),
        [](char c) { return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void appendField(QByteArray &out, QByteArrayView value)
{
    if (!needsQuotes(value)) {
        appendUtf8(out, value);
        return;
    }
    out.append('"');
    qsizetype start = 0;
    // Each slice runs up to and including a quote, and one more quote follows it, so a"b goes out
    // as "a""b".
    for (qsizetype quote = value.indexOf('"'); quote >= 0; quote = value.indexOf('"', start)) {
        appendUtf8(out, value.sliced(start, quote + 1 - start));
        out.append('"');
        start = quote + 1;
    }
    appendUtf8(out, value.sliced(start));
    out.append('"');
}

} // namespace

QByteArray CsvWriter::header() { return QByteArrayLiteral("name,surname,phone1,phone2,comments\r\n"); }

void CsvWriter::appendRow(QByteArray &out, const EntryRecord &record)
{
    for (const Field field : kAllFields) {
        if (field != Field::Name)
            out.append(',');
        appendField(out, record.bytes(field));
    }
    out.append("\r\n", 2);
}

} // namespace telkaro::contacts
