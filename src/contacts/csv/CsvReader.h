#pragma once

#include "contacts/EntryTexts.h"
#include "contacts/FileEncoding.h"
#include "contacts/csv/CsvColumns.h"
#include "core/EntryRecord.h"

#include <QByteArray>

namespace telkaro::contacts {

// Where a CSV file's header row stands and what its columns hold.
struct CsvHeader
{
    QChar separator = u',';
    int rowsBefore = 0; // rows that come before it
    int line = 1;
    qsizetype width = 0; // its fields, counted also where there are more than columns
    CsvColumns columns;
};

// Reads CSV as RFC 4180 describes it, with the header rows that address
// books write (columnsFromHeader()), or with the columns given by hand
// (columnsFromList()). The separator (comma, semicolon or tab) is the one
// with which the header row is recognised; lines before the header row
// (LinkedIn's notes) are skipped and told. Rows may end in CRLF or LF, and
// the last one needs no line break; a row shorter than the header row is
// filled with empty fields. No more of a row is held than its header names.
class CsvReader : public EntryReader
{
public:
    // Decodes the text and reads every row once, so that error() is known
    // before an entry is handed on.
    CsvReader(const QByteArray &content, const FileEncoding &encoding, const QStringList &columns);

    const QString &error() const override { return m_error; }
    void readEntries(ReadSink &sink) const override;

    static ReadResult read(const QByteArray &content, const FileEncoding &encoding, const QStringList &columns);
    // In the encoding the bytes show (fileEncoding()), with the header's columns.
    static ReadResult read(const QByteArray &content);

private:
    // Hands on each row's entry or, without a sink, only checks the rows;
    // returns the error that stops the reading.
    QString readRows(ReadSink *sink) const;

    QString m_text;
    CsvHeader m_header;
    QStringList m_notes; // about the whole file
    QString m_error;
};

} // namespace telkaro::contacts
