#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace telkaro::tool {

struct Streams;

// Hands the text on to `out` once it is a piece of about 1 MiB, so that a
// million entries never sit in memory as one text.
void writeWhenFull(QByteArray &text, QIODevice &out);

// Entries as export writes them, CSV rows after the header or vCards, each
// card with a new UID. Each value that vCard cannot carry as it is is told
// on standard error as a line about `fileName`.
class ExportedEntries
{
public:
    ExportedEntries(QIODevice &out, bool csv, Streams &streams, const QString &fileName);

    // `raw` is the record's bytes as the file holds them.
    void add(qint64 recordNumber, const char *raw);
    void flush();

private:
    QIODevice &m_out;
    bool m_csv;
    Streams &m_streams;
    const QString &m_fileName;
    QByteArray m_text;
};

} // namespace telkaro::tool
