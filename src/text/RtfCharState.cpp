/*
 * Keeps the character formatting of an RTF file as a small value and turns it into Qt formats on
 * demand. RtfCharState::apply changes the state word by word; RtfCharFormats::format then looks
 * the state up in a hash, through the equality and qHash here, and builds a QTextCharFormat only
 * for a state it has not met.
 */
#include "text/RtfCharState.h"

#include "text/RtfTables.h"

#include <algorithm>
#include <tuple>

namespace telkaro::rtf {

bool RtfCharState::operator==(const RtfCharState &other) const
{
    return std::tie(bold, italic, underline, strike, vertical, font, halfPoints, colour)
        == std::tie(other.bold, other.italic, other.underline, other.strike, other.vertical, other.font,
            other.halfPoints, other.colour);
}

size_t qHash(const RtfCharState &chars, size_t seed)
{
    // The four flags take bits 0 to 3 and the alignment starts at bit 4: bold superscript gives 1
    // | 1 << 4 = 17.
    const int flags = int(chars.bold) | int(chars.italic) << 1 | int(chars.underline) << 2 | int(chars.strike) << 3
        | chars.vertical << 4;
    return qHashMulti(seed, flags, chars.font, chars.halfPoints, chars.colour);
}

void RtfCharState::apply(RtfControlWord word, const RtfToken &token)
{
    // A toggle without a number switches on: \b and \b1 give true, \b0 gives false.
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (word.action) {
    case RtfAction::Plain:
        *this = RtfCharState{};
        break;
    case RtfAction::Bold:
        bold = on;
        break;
    case RtfAction::Italic:
        italic = on;
        break;
    case RtfAction::Underline:
        underline = on;
        break;
    case RtfAction::UnderlineNone:
        underline = false;
        break;
    case RtfAction::Strike:
        strike = on;
        break;
    case RtfAction::VerticalAlignment:
        vertical = word.value;
        break;
    case RtfAction::FontSize:
        halfPoints
            = token.hasParameter ? std::clamp(token.parameter, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case RtfAction::Font:
        font = token.parameter;
        break;
    case RtfAction::Colour:
        colour = token.parameter;
        break;
    default:
        break;
    }
}

int RtfCharFormats::fontOf(const RtfCharState &chars) const { return chars.font < 0 ? m_defaultFont : chars.font; }

// The reference points into the hash, so use it before the next call, which may insert and move
// the entries. A cached format keeps the default font and tables it was made with until
// forgetFormats.
const QTextCharFormat &RtfCharFormats::format(const RtfCharState &chars)
{
    auto it = m_formats.find(chars);
    if (it != m_formats.end())
        return *it;
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    if (chars.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(chars.vertical));
    // Odd sizes keep their half: 25 half-points become 12.5 pt.
    format.setFontPointSize(chars.halfPoints / 2.0);
    const QString family = m_tables.fontFamily(fontOf(chars));
    if (!family.isEmpty())
        format.setFontFamilies({family});
    const QColor colour = m_tables.colour(chars.colour);
    if (colour.isValid())
        format.setForeground(colour);
    return *m_formats.insert(chars, format);
}

} // namespace telkaro::rtf
