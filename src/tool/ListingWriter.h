#pragma once

#include <QtGlobal>
#include <memory>

class QIODevice;

namespace telkaro::tool {

// Writes the lines of `list` and `search` as the records are found: the
// record number and the five values, separated by tabs, in UTF-8. Control
// characters inside a value are shown as blanks, so that every record stays
// on one line. Whole lines are handed on in pieces of about 1 MiB, so memory
// stays the same however many records are written.
class ListingWriter
{
public:
    explicit ListingWriter(QIODevice &out);
    ~ListingWriter();
    ListingWriter(const ListingWriter &) = delete;
    ListingWriter &operator=(const ListingWriter &) = delete;

    // `raw` is the record's 135 bytes as the file holds them.
    void add(qint64 recordNumber, const char *raw);
    // Hands on the lines not yet written.
    void flush();

private:
    QIODevice &m_out;
    std::unique_ptr<char[]> m_buffer;
    char *m_end;
};

} // namespace telkaro::tool
