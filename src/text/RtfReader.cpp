#include "text/RtfReader.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace telkaro::rtf {
namespace {

// Real documents nest a few dozen groups; deeper ones share the innermost
// stacked state, which bounds the memory a hostile file can claim.
constexpr std::size_t kMaxStackedGroups = 256;
// QTextDocument's own marks around frames.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Characters that would split or frame a block inside QTextDocument, and
// control characters other than the tab, have no place inside a paragraph.
bool isTextCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 || u == '\t') && u != QChar::ParagraphSeparator && u != kFrameStart && u != kFrameEnd;
}

} // namespace

bool RtfReader::CharState::operator==(const CharState &other) const
{
    return std::tie(bold, italic, underline, strike, font, halfPoints, colour)
        == std::tie(
            other.bold, other.italic, other.underline, other.strike, other.font, other.halfPoints, other.colour);
}

RtfReader::RtfReader(QByteArrayView data, QTextDocument &document)
    : m_tokenizer(data)
    , m_builder(document)
    , m_groups(1)
{}

void RtfReader::read()
{
    for (RtfToken token = m_tokenizer.next(); token.kind != RtfToken::Kind::End; token = m_tokenizer.next()) {
        if (!handle(token))
            break;
    }
    flush();
}

bool RtfReader::handle(RtfToken &token)
{
    if (m_fallbackToSkip > 0 && skipsAsFallback(token))
        return true;
    switch (token.kind) {
    case RtfToken::Kind::GroupStart:
        openGroup();
        break;
    case RtfToken::Kind::GroupEnd:
        return closeGroup();
    case RtfToken::Kind::ControlWord:
        controlWord(token);
        break;
    case RtfToken::Kind::ControlSymbol:
        controlSymbol(token.symbol);
        break;
    case RtfToken::Kind::HexByte:
        addBytes(QByteArrayView(reinterpret_cast<const char *>(&token.byte), 1));
        break;
    case RtfToken::Kind::Text:
        addBytes(token.text);
        break;
    case RtfToken::Kind::End:
        return false;
    }
    return true;
}

// After \uN the next \ucN characters are the stand-in for readers without
// Unicode: a byte of text, a \'hh or a control word each count as one. A group
// boundary ends the stand-in early.
bool RtfReader::skipsAsFallback(RtfToken &token)
{
    switch (token.kind) {
    case RtfToken::Kind::GroupStart:
    case RtfToken::Kind::GroupEnd:
    case RtfToken::Kind::End:
        m_fallbackToSkip = 0;
        return false;
    case RtfToken::Kind::Text: {
        const qsizetype skipped = std::min(m_fallbackToSkip, token.text.size());
        m_fallbackToSkip -= skipped;
        token.text = token.text.sliced(skipped);
        return token.text.isEmpty();
    }
    default:
        --m_fallbackToSkip;
        return true;
    }
}

void RtfReader::openGroup()
{
    if (m_groups.size() < kMaxStackedGroups) {
        m_groups.push_back(group());
    } else {
        ++m_unstackedDepth;
    }
}

// False once the outermost group has closed: the document ends there.
bool RtfReader::closeGroup()
{
    if (m_unstackedDepth > 0) {
        --m_unstackedDepth;
        return true;
    }
    if (m_groups.size() == 1)
        return false;
    if (group().destination == Destination::FontTable)
        m_tables.endFont();
    m_groups.pop_back();
    return m_groups.size() > 1;
}

void RtfReader::controlWord(const RtfToken &token)
{
    GroupState &state = group();
    if (state.destination == Destination::Skipped)
        return;
    const RtfControlWord word = lookupControlWord(token.text);
    switch (word.action) {
    case RtfAction::SkippedDestination:
        state.destination = Destination::Skipped;
        break;
    case RtfAction::FontTable:
        state.destination = Destination::FontTable;
        break;
    case RtfAction::ColourTable:
        state.destination = Destination::ColourTable;
        break;
    case RtfAction::CodePage:
        m_tables.setDocumentCodePage(token.hasParameter ? token.parameter : word.value);
        break;
    case RtfAction::DefaultFont:
        m_defaultFont = token.parameter;
        break;
    case RtfAction::Unicode:
        addUnicode(token.parameter);
        break;
    case RtfAction::UnicodeSkip:
        state.fallbackLength = std::max(0, token.parameter);
        break;
    default:
        if (state.destination == Destination::Text) {
            textWord(word, token);
        } else {
            tableWord(word, token);
        }
    }
}

void RtfReader::tableWord(RtfControlWord word, const RtfToken &token)
{
    switch (word.action) {
    case RtfAction::Font:
        m_tables.beginFont(token.parameter);
        break;
    case RtfAction::FontCharset:
        m_tables.setFontCharset(token.parameter);
        break;
    case RtfAction::FontCodePage:
        m_tables.setFontCodePage(token.parameter);
        break;
    case RtfAction::Red:
        m_tables.setColourComponent(RtfTables::Component::Red, token.parameter);
        break;
    case RtfAction::Green:
        m_tables.setColourComponent(RtfTables::Component::Green, token.parameter);
        break;
    case RtfAction::Blue:
        m_tables.setColourComponent(RtfTables::Component::Blue, token.parameter);
        break;
    default:
        break;
    }
}

void RtfReader::textWord(RtfControlWord word, const RtfToken &token)
{
    GroupState &state = group();
    CharState &chars = state.chars;
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (word.action) {
    case RtfAction::Character:
        addText(QString(QChar(static_cast<char16_t>(word.value))));
        break;
    case RtfAction::ParagraphEnd:
        endParagraph();
        break;
    case RtfAction::ParagraphDefaults:
        state.alignment = Qt::AlignLeft;
        break;
    case RtfAction::Alignment:
        state.alignment = Qt::Alignment(word.value);
        break;
    case RtfAction::Plain:
        chars = CharState{};
        break;
    case RtfAction::Bold:
        chars.bold = on;
        break;
    case RtfAction::Italic:
        chars.italic = on;
        break;
    case RtfAction::Underline:
        chars.underline = on;
        break;
    case RtfAction::UnderlineNone:
        chars.underline = false;
        break;
    case RtfAction::Strike:
        chars.strike = on;
        break;
    case RtfAction::FontSize:
        chars.halfPoints
            = token.hasParameter ? std::clamp(token.parameter, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case RtfAction::Font:
        chars.font = token.parameter;
        break;
    case RtfAction::Colour:
        chars.colour = token.parameter;
        break;
    default:
        break;
    }
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        group().destination = Destination::Skipped;
        break;
    case '\\':
    case '{':
    case '}':
        addBytes(QByteArrayView(&symbol, 1));
        break;
    case '~':
        addText(QString(QChar(0x00A0)));
        break;
    case '-':
        addText(QString(QChar(0x00AD)));
        break;
    case '_':
        addText(QString(QChar(0x2011)));
        break;
    case '\n':
        if (group().destination == Destination::Text)
            endParagraph();
        break;
    default:
        break;
    }
}

void RtfReader::addBytes(QByteArrayView bytes)
{
    const GroupState &state = group();
    const int codePage = state.destination == Destination::FontTable ? m_tables.fontEntryCodePage()
                                                                     : m_tables.codePage(fontOf(state.chars));
    addText(decode(codePage, bytes));
}

void RtfReader::addUnicode(int value)
{
    if (value >= -0x8000 && value <= 0xFFFF)
        addText(QString(QChar(static_cast<char16_t>(value < 0 ? value + 0x10000 : value))));
    m_fallbackToSkip = group().fallbackLength;
}

void RtfReader::addText(const QString &text)
{
    const GroupState &state = group();
    switch (state.destination) {
    case Destination::Text:
        if (!m_pendingText.isEmpty() && !(state.chars == m_pendingChars))
            flush();
        m_pendingChars = state.chars;
        m_pendingAlignment = state.alignment;
        std::copy_if(text.begin(), text.end(), std::back_inserter(m_pendingText), isTextCharacter);
        break;
    case Destination::FontTable:
        m_tables.addFontText(text);
        break;
    case Destination::ColourTable:
        m_tables.addColourText(text);
        break;
    case Destination::Skipped:
        break;
    }
}

void RtfReader::endParagraph()
{
    flush();
    const GroupState &state = group();
    m_builder.endParagraph(charFormat(state.chars), state.alignment);
}

void RtfReader::flush()
{
    if (m_pendingText.isEmpty())
        return;
    m_builder.insertText(m_pendingText, charFormat(m_pendingChars), m_pendingAlignment);
    m_pendingText.clear();
}

int RtfReader::fontOf(const CharState &chars) const { return chars.font < 0 ? m_defaultFont : chars.font; }

QTextCharFormat RtfReader::charFormat(const CharState &chars) const
{
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    format.setFontPointSize(chars.halfPoints / 2.0);
    const QString family = m_tables.fontFamily(fontOf(chars));
    if (!family.isEmpty())
        format.setFontFamilies({family});
    const QColor colour = m_tables.colour(chars.colour);
    if (colour.isValid())
        format.setForeground(colour);
    return format;
}

} // namespace telkaro::rtf
