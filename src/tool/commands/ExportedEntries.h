#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace telkaro::tool {

// Hands the text on to `out` once it is a piece of about 1 MiB, so that a
// million entries never sit in memory as one text.
void writeWhenFull(QByteArray &text, QIODevice &out);

// Entries as export writes them, CSV rows after the header or vCards.
class ExportedEntries
{
public:
    ExportedEntries(QIODevice &out, bool csv);

    // `raw` is the record's bytes as the file holds them.
    void add(qint64 recordNumber, const char *raw);
    void flush();

private:
    QIODevice &m_out;
    bool m_csv;
    QByteArray m_text;
};

} // namespace telkaro::tool
