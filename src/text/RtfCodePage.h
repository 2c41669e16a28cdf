#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <QHash>

#include <map>

namespace telkaro::rtf {

// The code pages an RTF file names for its \'hh bytes and 8-bit text:
// \ansicpgN for the document, the \fcharsetN or \cpgN of the current font
// for its text.
constexpr int kWesternCodePage = 1252;

// The code page of a font's \fcharset; charsets without one of their own
// follow the document's code page.
int codePageForCharset(int charset, int documentCodePage);
// The \fcharset that names a code page, -1 for none.
int charsetForCodePage(int codePage);

// Decodes bytes by code page. Windows-1252 is the program's own; the others
// come from Qt's converters (ICU), the double-byte pages with a lead byte and
// its trail byte as one character. A code page that neither knows reads as
// Windows-1252, which garbles its text: isKnown tells.
class CodePageDecoder
{
public:
    bool isKnown(int codePage);
    QString decode(int codePage, QByteArrayView bytes);

private:
    QStringDecoder *decoderFor(int codePage);

    std::map<int, QStringDecoder> m_decoders; // invalid ones mark unknown code pages
};

// The bytes of a single-byte code page for the characters it holds, as a
// writer needs them.
class CodePageEncoder
{
public:
    explicit CodePageEncoder(int codePage = kWesternCodePage);

    // Of the single-byte code pages readers know, the one that holds the most
    // of the characters counted (character and count); Windows-1252 on a tie.
    static CodePageEncoder bestFor(const QHash<char16_t, qsizetype> &characters);

    int codePage() const { return m_codePage; }
    // The byte for a character beyond ASCII; 0 when the code page has none.
    unsigned char byteFor(char16_t c) const { return m_bytes.value(c, 0); }

private:
    int m_codePage;
    QHash<char16_t, unsigned char> m_bytes;
};

} // namespace telkaro::rtf
