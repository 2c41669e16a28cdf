/*
 * Gives one token for each call of next(), which looks at the byte at m_pos and either handles it
 * or hands over to the method for that kind of input. Each of these methods moves m_pos past what
 * it took, so the position is the only state that changes between calls. The text and binary of a
 * token are slices of the input, so the bytes must outlive the tokens. Once the data is used up,
 * next() gives a token of kind End.
 */
#include "text/RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace telkaro::rtf {
namespace {

// Longer names are no control word we know; the rest of the letters is still consumed.
constexpr qsizetype kMaxWordLength = 32;
// Enough digits to exceed any int; more are consumed but no longer counted.
constexpr qint64 kParameterCeiling = qint64(std::numeric_limits<int>::max()) + 1;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Line ends and other control bytes in RTF text carry no meaning; a tab is text.
bool isTextByte(char c)
{
    return c != '\\' && c != '{' && c != '}' && (static_cast<unsigned char>(c) >= 0x20 || c == '\t');
}

RtfToken tokenOf(RtfToken::Kind kind)
{
    RtfToken token;
    token.kind = kind;
    return token;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    while (!atEnd()) {
        const char c = peek();
        if (c == '{' || c == '}') {
            ++m_pos;
            return tokenOf(c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd);
        }
        if (c == '\\')
            return controlSequence();
        if (isTextByte(c))
            return textRun();
        ++m_pos;
    }
    return RtfToken{};
}

RtfToken RtfTokenizer::controlSequence()
{
    ++m_pos; // the backslash
    // A lone backslash as the last byte ends the data without a token of its own.
    if (atEnd())
        return RtfToken{};
    const char c = peek();
    if (isLetter(c))
        return controlWord();
    ++m_pos;
    if (c == '\'')
        return hexByte();
    RtfToken token = tokenOf(RtfToken::Kind::ControlSymbol);
    // Of a CR LF pair only the CR is taken here; next() then skips the LF as a control byte.
    token.symbol = c == '\r' ? '\n' : c;
    return token;
}

RtfToken RtfTokenizer::controlWord()
{
    RtfToken token = tokenOf(RtfToken::Kind::ControlWord);
    const qsizetype start = m_pos;
    while (!atEnd() && isLetter(peek()))
        ++m_pos;
    token.text = m_data.sliced(start, std::min(m_pos - start, kMaxWordLength));

    // A minus belongs to the word only before a digit: \li-20 gives -20, but in \b-x it is left as
    // text.
    const bool negative = !atEnd() && peek() == '-' && m_pos + 1 < m_data.size() && isDigit(m_data[m_pos + 1]);
    if (negative)
        ++m_pos;
    qint64 value = 0;
    while (!atEnd() && isDigit(peek())) {
        token.hasParameter = true;
        // The cap at each digit keeps the product within qint64 however many digits follow:
        // 99999999999 stops at 2147483648, which the clamp below makes 2147483647.
        value = std::min(value * 10 + (peek() - '0'), kParameterCeiling);
        ++m_pos;
    }
    value = negative ? -value : value;
    token.parameter
        = static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    // One space belongs to the word; a second one is text.
    if (!atEnd() && peek() == ' ')
        ++m_pos;
    if (token.text == "bin" && token.parameter > 0) {
        // \bin100 with 3 bytes left gives just those 3.
        const qsizetype length = std::min<qsizetype>(token.parameter, m_data.size() - m_pos);
        token.binary = m_data.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}

RtfToken RtfTokenizer::hexByte()
{
    int value = 0;
    int digits = 0;
    // Stops at the first byte that is no hex digit: \'4g gives the byte 4 and leaves g as text.
    for (; digits < 2 && !atEnd() && hexValue(peek()) >= 0; ++digits, ++m_pos)
        value = value * 16 + hexValue(peek());
    if (digits == 0) {
        RtfToken unknown = tokenOf(RtfToken::Kind::ControlSymbol);
        unknown.symbol = '\'';
        return unknown;
    }
    RtfToken token = tokenOf(RtfToken::Kind::HexByte);
    token.byte = static_cast<unsigned char>(value);
    return token;
}

RtfToken RtfTokenizer::textRun()
{
    const qsizetype start = m_pos;
    while (!atEnd() && isTextByte(peek()))
        ++m_pos;
    RtfToken token = tokenOf(RtfToken::Kind::Text);
    token.text = m_data.sliced(start, m_pos - start);
    return token;
}

} // namespace telkaro::rtf
