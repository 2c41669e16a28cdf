/*
 * Converts between Windows-1252 bytes and UTF-16 text. One 32-entry table serves both directions:
 * decoding indexes it and encoding searches it, while bytes outside 0x80-0x9F equal their code
 * points. Encoding and the encodability test share the same walk and lookup, so they agree on what
 * fits.
 */
#include "platform/Cp1252.h"

#include <array>

namespace telkaro::cp1252 {
namespace {

// 0x80-0x9F; the undefined positions keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Gives -1 when there is no byte: U+20AC sits at index 0 and yields 0x80, but U+0080 itself is not
// in the table.
int byteFor(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < static_cast<int>(kHighControls.size()); ++i) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

template <typename Visit> void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate without its partner is visited alone; byteFor() finds no byte for it, so it
        // counts as one unencodable character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            visit(static_cast<char32_t>(c.unicode()));
        }
    }
}

} // namespace

QChar decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QString decode(QByteArrayView bytes)
{
    // May start uninitialised because each byte fills exactly one position.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = decodeByte(static_cast<unsigned char>(b));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachCodePoint(text, [&bytes](char32_t cp) {
        const int b = byteFor(cp);
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    });
    return bytes;
}

bool canEncode(QStringView text)
{
    bool ok = true;
    forEachCodePoint(text, [&ok](char32_t cp) { ok = ok && byteFor(cp) >= 0; });
    return ok;
}

} // namespace telkaro::cp1252
