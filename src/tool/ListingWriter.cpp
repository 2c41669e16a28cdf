#include "tool/ListingWriter.h"

#include "core/EntryRecord.h"
#include "platform/Cp1252.h"

#include <QIODevice>
#include <QString>
#include <QtAlgorithms>
#include <algorithm>
#include <array>
#include <cstring>

namespace telkaro::tool {
namespace {

constexpr qsizetype kPieceBytes = qsizetype(128) * 1024;
// The longest line: 19 digits, five tabs, 130 characters of up to 3 UTF-8
// bytes each and the line feed, and room for the 16-byte copies below.
constexpr qsizetype kLineRoom = 19 + 5 + 130 * 3 + 1 + 16;

// What a Windows-1252 byte becomes in a line: its UTF-8 form, a blank for a control character.
struct Utf8Form
{
    char bytes[4];
    int size;
};

std::array<Utf8Form, 256> makeTable()
{
    std::array<Utf8Form, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const QByteArray utf8 = b < 0x20 ? QByteArray(" ") : QString(cp1252::decodeByte(uchar(b))).toUtf8();
        table[b].size = int(utf8.size());
        std::memcpy(table[b].bytes, utf8.constData(), utf8.size());
    }
    return table;
}

constexpr quint64 kEveryByte(unsigned char byte) { return 0x0101010101010101ULL * byte; }

// The bytes of the word that are not printable ASCII (0x20-0x7F) have their
// top bit set in the answer; the lowest such byte is always found, whatever
// the bytes above it hold.
quint64 notPlain(quint64 word) { return ((word - kEveryByte(0x20)) | word) & kEveryByte(0x80); }

// A mask of the lowest `count` bytes of a word (none for 0 or less, all for 8 or more).
quint64 lowBytes(qsizetype count)
{
    if (count >= 8)
        return ~quint64(0);
    return count <= 0 ? 0 : (quint64(1) << (8 * count)) - 1;
}

// Printable ASCII goes out as it is, sixteen bytes at a time, read from the
// record in place as long as sixteen bytes are left before `readLimit` (the
// record's end); every other byte goes through the table. The bytes copied
// past the value are written over by what follows, so a short or empty value
// costs no branch of its own.
char *putValue(char *out, QByteArrayView value, const char *readLimit)
{
    static const std::array<Utf8Form, 256> table = makeTable();
    const char *in = value.data();
    const char *end = in + value.size();
    for (;;) {
        while (readLimit - in >= 16) {
            quint64 words[2];
            std::memcpy(words, in, sizeof words);
            std::memcpy(out, words, sizeof words);
            const qsizetype left = end - in;
            const quint64 low = notPlain(words[0]) & lowBytes(left);
            const quint64 high = notPlain(words[1]) & lowBytes(left - 8);
            if (!(low | high)) {
                const qsizetype plain = std::min<qsizetype>(left, 16);
                out += plain;
                in += plain;
                if (in == end)
                    return out;
                continue;
            }
            const qsizetype plain = low ? qCountTrailingZeroBits(low) / 8 : 8 + qCountTrailingZeroBits(high) / 8;
            out += plain;
            in += plain;
            break;
        }
        if (in == end)
            return out;
        const Utf8Form &form = table[uchar(*in++)];
        std::memcpy(out, form.bytes, 4);
        out += form.size;
    }
}

// Written from its last digits backwards, two at a step, which halves the
// chain of divisions; the length is counted first, so nothing is copied.
char *putNumber(char *out, qint64 number)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    quint64 rest = quint64(number);
    int count = 1;
    for (quint64 power = 10; count < 19 && rest >= power; power *= 10)
        ++count;
    if (rest >= 10000000000000000000ULL)
        ++count;
    char *const end = out + count;
    char *at = end;
    while (rest >= 100) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * rest, 2);
    } else {
        *--at = char('0' + rest);
    }
    return end;
}

} // namespace

ListingWriter::ListingWriter(QIODevice &out)
    : m_out(out)
    , m_buffer(new char[kPieceBytes + kLineRoom])
    , m_end(m_buffer.get())
{}

ListingWriter::~ListingWriter() = default;

void ListingWriter::add(qint64 recordNumber, const char *raw)
{
    char *out = putNumber(m_end, recordNumber);
    for (const Field field : kAllFields) {
        *out++ = '\t';
        out = putValue(out, EntryRecord::bytesIn(raw, field), raw + EntryRecord::kSize);
    }
    *out++ = '\n';
    m_end = out;
    if (m_end - m_buffer.get() >= kPieceBytes)
        flush();
}

void ListingWriter::flush()
{
    if (m_end != m_buffer.get())
        m_out.write(m_buffer.get(), m_end - m_buffer.get());
    m_end = m_buffer.get();
}

} // namespace telkaro::tool
