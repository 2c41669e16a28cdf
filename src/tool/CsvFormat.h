#pragma once

#include "core/EntryRecord.h"
#include "tool/EntryTexts.h"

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

// Reads CSV as RFC 4180 describes it, in UTF-8 (a leading byte-order mark is
// skipped). The first row must name the five columns, in any order and any
// letter case; every further row must have as many fields. Rows may end in
// CRLF or LF, and the last one needs no line break.
class CsvReader
{
public:
    static ReadResult read(const QByteArray &content);
};

} // namespace telkaro::tool
