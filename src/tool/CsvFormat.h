#pragma once

#include "core/EntryRecord.h"
#include "tool/EntryTexts.h"
#include "tool/TextEncoding.h"

#include <QByteArray>

namespace telkaro::tool {

// CSV as RFC 4180 describes it, in UTF-8: a header row naming the columns
// name, surname, phone1, phone2, comments, then one row per entry, each row
// ended by CRLF. A field is quoted when it holds a comma, a quote, a line
// break, another control character or a blank at either end.
class CsvWriter
{
public:
    static QByteArray header();
    // Appends the row of one record to `out`.
    static void appendRow(QByteArray &out, const EntryRecord &record);
};

// Reads CSV as RFC 4180 describes it, with the header rows that address
// books write (columnsFromHeader()), or with the columns given by hand
// (columnsFromList()). The separator (comma, semicolon or tab) is the one
// with which the header row is recognised; lines before the header row
// (LinkedIn's notes) are skipped and told. Rows may end in CRLF or LF, and
// the last one needs no line break; a row shorter than the header row is
// filled with empty fields.
class CsvReader
{
public:
    // Hands each entry on as soon as its row is read; returns an error text
    // when the file cannot be read (then what was handed on is not to be used).
    static QString read(
        const QByteArray &content, const FileEncoding &encoding, const QStringList &columns, ReadSink &sink);
    static ReadResult read(const QByteArray &content, const FileEncoding &encoding, const QStringList &columns);
    // In the encoding the bytes show (fileEncoding()), with the header's columns.
    static ReadResult read(const QByteArray &content);
};

} // namespace telkaro::tool
