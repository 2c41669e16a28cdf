#include "text/RtfCodePage.h"

#include "platform/Cp1252.h"

#include <array>
#include <utility>

namespace telkaro::rtf {
namespace {

struct CharsetCodePage
{
    int charset;
    int codePage;
};

// The charsets of the published RTF format that name a code page; the first
// entry of a code page is the charset written for it.
constexpr std::array<CharsetCodePage, 21> kCharsets = {{
    {0, 1252}, // ANSI
    {77, 10000}, // Mac
    {128, 932}, // Shift JIS
    {129, 949}, // Hangul
    {130, 1361}, // Johab
    {134, 936}, // GB2312
    {136, 950}, // Big5
    {161, 1253}, // Greek
    {162, 1254}, // Turkish
    {163, 1258}, // Vietnamese
    {177, 1255}, // Hebrew
    {178, 1256}, // Arabic
    {179, 1256}, // Arabic Traditional
    {180, 1256}, // Arabic user
    {181, 1255}, // Hebrew user
    {186, 1257}, // Baltic
    {204, 1251}, // Russian
    {222, 874}, // Thai
    {238, 1250}, // Eastern European
    {254, 437}, // PC 437
    {255, 850}, // OEM
}};

// Names under which Qt's converters know the code pages; Microsoft's variants
// where ICU has others under the plain number.
QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 437:
    case 850:
        return "IBM" + QByteArray::number(codePage);
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// The order counts: the first of two that hold as much wins.
constexpr std::array<int, 10> kSingleByteCodePages = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};

} // namespace

int codePageForCharset(int charset, int documentCodePage)
{
    for (const CharsetCodePage &entry : kCharsets) {
        if (entry.charset == charset)
            return entry.codePage;
    }
    return documentCodePage;
}

int charsetForCodePage(int codePage)
{
    for (const CharsetCodePage &entry : kCharsets) {
        if (entry.codePage == codePage)
            return entry.charset;
    }
    return -1;
}

bool CodePageDecoder::isKnown(int codePage) { return codePage == kWesternCodePage || decoderFor(codePage); }

QString CodePageDecoder::decode(int codePage, QByteArrayView bytes)
{
    if (codePage != kWesternCodePage) {
        if (QStringDecoder *decoder = decoderFor(codePage))
            return decoder->decode(bytes);
    }
    return cp1252::decode(bytes);
}

QStringDecoder *CodePageDecoder::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        // Stateless: a lead byte without its trail byte ends where its run ends.
        QStringDecoder decoder(converterName(codePage).constData(), QStringDecoder::Flag::Stateless);
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.isValid() ? &it->second : nullptr;
}

CodePageEncoder::CodePageEncoder(int codePage)
    : m_codePage(codePage)
{
    CodePageDecoder decoder;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char b = static_cast<char>(byte);
        const QString decoded = decoder.decode(codePage, QByteArrayView(&b, 1));
        if (decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter)
            m_bytes.insert(decoded[0].unicode(), static_cast<unsigned char>(byte));
    }
}

CodePageEncoder CodePageEncoder::bestFor(const QHash<char16_t, qsizetype> &characters)
{
    CodePageEncoder best;
    qsizetype bestHeld = -1;
    for (const int codePage : kSingleByteCodePages) {
        CodePageEncoder candidate(codePage);
        qsizetype held = 0;
        for (auto it = characters.cbegin(); it != characters.cend(); ++it) {
            if (candidate.byteFor(it.key()) != 0)
                held += it.value();
        }
        if (held > bestHeld) {
            bestHeld = held;
            best = std::move(candidate);
        }
        if (characters.isEmpty())
            break;
    }
    return best;
}

} // namespace telkaro::rtf
