#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>

namespace telkaro::contacts {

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

} // namespace telkaro::contacts
