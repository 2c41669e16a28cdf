/*
 * Turns a stream of RTF tokens into calls on the document builder. read() pulls the tokens and
 * handle() sends each on by kind, while the state on top of the group stack decides whether
 * content is text, table, picture or skipped. 8-bit text passes two buffers: addBytes() gathers a
 * run in one code page, decodePendingBytes() turns it into a string for addText(), and flush()
 * inserts text gathered in one format. Bytes must be decoded before the state they were read in
 * changes, and text flushed before a paragraph mark or picture goes in, or content lands in the
 * wrong format or order.
 */
#include "text/RtfReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace telkaro::rtf {
namespace {

// Real documents nest a few dozen groups; deeper ones share the innermost
// stacked state, which bounds the memory a hostile file can claim.
constexpr std::size_t kMaxStackedGroups = 256;
// QTextDocument's own marks around frames.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Characters that would split or frame a block inside QTextDocument, stand for
// an object, or are control characters other than the tab, have no place
// inside a paragraph.
bool isTextCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 || u == '\t') && u != QChar::ParagraphSeparator && u != QChar::ObjectReplacementCharacter
        && u != kFrameStart && u != kFrameEnd;
}

// Tokens that are bytes of 8-bit text; all others end a run of such bytes,
// which is decoded as a whole so that a double-byte character may be split
// between a \'hh and a literal byte.
bool carriesBytes(const RtfToken &token)
{
    switch (token.kind) {
    case RtfToken::Kind::Text:
    case RtfToken::Kind::HexByte:
        return true;
    case RtfToken::Kind::ControlSymbol:
        return token.symbol == '\\' || token.symbol == '{' || token.symbol == '}';
    default:
        return false;
    }
}

bool hasByteAbove127(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

} // namespace

// The stack starts with a base state outside all groups, which closeGroup() never pops, so group()
// always has an element to refer to. m_tables is declared before m_formats and is therefore built
// by the time m_formats receives it.
RtfReader::RtfReader(QByteArrayView data, QTextDocument &document)
    : m_tokenizer(data)
    , m_builder(document)
    , m_formats(m_tables)
    , m_groups(1)
{}

Losses RtfReader::read()
{
    for (RtfToken token = m_tokenizer.next(); token.kind != RtfToken::Kind::End; token = m_tokenizer.next()) {
        if (!handle(token))
            break;
    }
    // Input that stops without its closing braces can leave a run undecoded here.
    decodePendingBytes();
    flush();
    // The group that held the last text is usually popped by now, so the alignment is the one
    // noted with the last text or picture.
    m_builder.finish(m_pendingAlignment);
    return m_losses;
}

bool RtfReader::handle(RtfToken &token)
{
    if (m_fallbackToSkip > 0 && skipsAsFallback(token))
        return true;
    if (holdsBlank(token))
        return true;
    // In "abc\b def" the bytes of abc are decoded here, before \b changes the state, so they keep
    // the format they were read with.
    if (!carriesBytes(token))
        decodePendingBytes();
    // Control words are left out because controlWord() has to see atStart before it clears it.
    if (token.kind == RtfToken::Kind::Text || token.kind == RtfToken::Kind::HexByte
        || (token.kind == RtfToken::Kind::ControlSymbol && token.symbol != '*'))
        group().atStart = false;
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
        // With two characters to skip, "EUx" loses "EU", and "x" is then handled as ordinary text.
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

// A blank between a group's brace and its destination word ("{ \fonttbl", as
// some programs write it) belongs to neither, and the destination is read as
// without it; before anything else the blank is text.
bool RtfReader::holdsBlank(const RtfToken &token)
{
    const bool blank = std::all_of(token.text.begin(), token.text.end(), [](char c) { return c == ' '; });
    if (token.kind == RtfToken::Kind::Text && group().atStart && blank) {
        m_heldBlank += token.text;
        return true;
    }
    // \* may stand between the blank and the destination word, so the blank is held on past it.
    if (m_heldBlank.isEmpty() || (token.kind == RtfToken::Kind::ControlSymbol && token.symbol == '*'))
        return false;
    const QByteArray held = std::exchange(m_heldBlank, {});
    const bool beforeDestination = token.kind == RtfToken::Kind::ControlWord
        && (group().ignorable || isDestination(lookupControlWord(token.text).action));
    // Added before the token itself is handled, the blank falls into the group and format in force
    // when it was read.
    if (!beforeDestination) {
        group().atStart = false;
        addBytes(held);
    }
    return false;
}

void RtfReader::openGroup()
{
    if (m_groups.size() < kMaxStackedGroups) {
        // The copy lets a group inherit destination and formatting, so whatever is nested in a
        // skipped destination is skipped too, and popping the copy restores the outer state. With
        // the base state on the stack, 255 nested groups get a state of their own.
        m_groups.push_back(group());
        group().ignorable = false;
        group().atStart = true;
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
    // A skip that met no ';' ends at the next closing brace, so the text after it is not lost.
    m_skipToSemicolon = false;
    const Destination closing = group().destination;
    // An entry such as {\f1 Times} without a ';' is stored here; handle() has already decoded the
    // last bytes of its name.
    if (closing == Destination::FontTable)
        m_tables.endFont();
    m_groups.pop_back();
    // Groups nested in a picture inherit its destination, so only the outermost of them ends it.
    // After the pop, group() is the text around the picture, whose alignment endPicture() needs.
    if (closing == Destination::Picture && group().destination != Destination::Picture)
        endPicture();
    if (closing == Destination::FontTable || closing == Destination::ColourTable)
        m_formats.forgetFormats(); // made before the tables were complete
    return m_groups.size() > 1;
}

void RtfReader::controlWord(const RtfToken &token)
{
    GroupState &state = group();
    if (state.destination == Destination::Skipped)
        return;
    const bool opensGroup = std::exchange(state.atStart, false);
    RtfControlWord word = lookupControlWord(token.text);
    // After \* a word not marked as read counts as a skipped destination, even a known one like
    // \b. It reports a loss only if the word table already lists it as skipped with one.
    if (std::exchange(state.ignorable, false) && word.action != RtfAction::ReadDestination)
        word = {RtfAction::SkippedDestination, word.action == RtfAction::SkippedDestination ? word.value : 0};
    if (isDestination(word.action) && !opensGroup) {
        // A destination's word opens its group; one amid a group's text, as
        // some programs write "\generator name;" there, takes the text up to its ';'.
        m_skipToSemicolon = word.action == RtfAction::SkippedDestination;
        return;
    }
    if (destinationWord(word))
        return;
    switch (word.action) {
    case RtfAction::CodePage:
        m_tables.setDocumentCodePage(token.hasParameter ? token.parameter : word.value);
        break;
    case RtfAction::DefaultFont:
        m_formats.setDefaultFont(token.parameter);
        break;
    case RtfAction::Unicode:
        addUnicode(token.parameter);
        break;
    case RtfAction::UnicodeSkip:
        state.fallbackLength = std::max(0, token.parameter);
        break;
    default:
        switch (state.destination) {
        case Destination::Text:
            textWord(word, token);
            break;
        case Destination::Picture:
            m_picture.controlWord(word, token);
            break;
        default:
            tableWord(word, token);
        }
    }
}

bool RtfReader::isDestination(RtfAction action)
{
    switch (action) {
    case RtfAction::SkippedDestination:
    case RtfAction::ReadDestination:
    case RtfAction::FontTable:
    case RtfAction::ColourTable:
    case RtfAction::Picture:
        return true;
    default:
        return false;
    }
}

// True when the word opened a destination.
bool RtfReader::destinationWord(RtfControlWord word)
{
    GroupState &state = group();
    switch (word.action) {
    case RtfAction::SkippedDestination:
        if (state.destination == Destination::Text) {
            m_losses |= Losses::fromInt(word.value);
            // The mark in the text precedes its footnote: the first mark shows 0 + 1 = 1, the
            // count then rises to 1 here, and the next mark shows 2.
            if (Losses::fromInt(word.value) == Loss::Footnotes)
                ++m_footnotes;
        }
        state.destination = Destination::Skipped;
        return true;
    case RtfAction::FontTable:
        state.destination = Destination::FontTable;
        return true;
    case RtfAction::ColourTable:
        state.destination = Destination::ColourTable;
        return true;
    case RtfAction::Picture:
        if (state.destination == Destination::Text) {
            m_picture = RtfPicture{};
            state.destination = Destination::Picture;
        } else {
            // m_picture holds a single picture, so a \pict inside another must not write into it.
            state.destination = Destination::Skipped;
        }
        return true;
    // The group keeps the destination it inherited, so its content is read like what surrounds it.
    case RtfAction::ReadDestination:
        return true;
    default:
        return false;
    }
}

// Groups inside \fonttbl inherit its destination, so the \fN that starts an entry arrives here and
// not in textWord(), where it is character formatting.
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
    switch (word.action) {
    case RtfAction::Character:
        addText(QString(QChar(static_cast<char16_t>(word.value))));
        break;
    case RtfAction::TableCell:
        m_losses |= Loss::Tables;
        addText(QStringLiteral("\t"));
        break;
    case RtfAction::TableRow:
        m_losses |= Loss::Tables;
        endParagraph();
        break;
    case RtfAction::Table:
        m_losses |= Loss::Tables;
        break;
    case RtfAction::Field:
        m_losses |= Loss::Fields;
        break;
    case RtfAction::FootnoteMark:
        // The number the footnote that follows the mark gets.
        addText(QString::number(m_footnotes + 1));
        break;
    case RtfAction::ParagraphEnd:
        endParagraph();
        break;
    case RtfAction::ParagraphDefaults:
        state.alignment = Qt::AlignLeft;
        break;
    case RtfAction::Alignment:
        // Only kept in the group's state for now; the alignment in force at the paragraph's mark
        // is the one the whole paragraph gets.
        state.alignment = Qt::Alignment(word.value);
        break;
    default:
        group().chars.apply(word, token);
    }
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        group().ignorable = true;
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
        // A backslash at the end of a line acts as \par in text; inside a table or picture it has
        // no effect.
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
    switch (state.destination) {
    case Destination::Picture:
        m_picture.addHex(bytes);
        return;
    case Destination::Skipped:
        return;
    default:
        break;
    }
    // "Writer 1.0;Hello" leaves "Hello"; a run without a ';' is dropped whole and the skip goes on
    // into the next.
    if (m_skipToSemicolon && state.destination == Destination::Text) {
        const qsizetype end = bytes.indexOf(';');
        if (end < 0)
            return;
        m_skipToSemicolon = false;
        bytes = bytes.sliced(end + 1);
    }
    const int codePage = state.destination == Destination::FontTable ? m_tables.fontEntryCodePage()
                                                                     : m_tables.codePage(m_formats.fontOf(state.chars));
    // m_pendingBytes holds bytes of a single code page, so the old run is decoded before its code
    // page is overwritten.
    if (codePage != m_pendingCodePage)
        decodePendingBytes();
    m_pendingCodePage = codePage;
    m_pendingBytes += bytes;
}

void RtfReader::decodePendingBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    // Plain ASCII under an unknown code page is not reported as a loss.
    if (group().destination == Destination::Text && !m_decoder.isKnown(m_pendingCodePage)
        && hasByteAbove127(m_pendingBytes))
        m_losses |= Loss::UnknownCodePage;
    const QString text = m_decoder.decode(m_pendingCodePage, m_pendingBytes);
    m_pendingBytes.clear();
    addText(text);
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
    case Destination::Picture:
    case Destination::Skipped:
        break;
    }
}

void RtfReader::endParagraph()
{
    flush();
    const GroupState &state = group();
    m_builder.endParagraph(m_formats.format(state.chars), state.alignment);
}

// A PNG or JPEG picture whose size can be read is shown; any other is lost.
void RtfReader::endPicture()
{
    const std::optional<RtfPicture::Shown> shown = std::exchange(m_picture, RtfPicture{}).shown();
    if (!shown) {
        m_losses |= Loss::Pictures;
        return;
    }
    flush();
    // A picture does not pass through addText(), so its alignment is noted here for finish(), in
    // case no mark ends its paragraph.
    m_pendingAlignment = group().alignment;
    m_builder.insertImage(shown->data, shown->size);
}

void RtfReader::flush()
{
    // The builder's insertText() opens a pending paragraph even for an empty string, so without
    // this check the last \par would be followed by an empty paragraph.
    if (m_pendingText.isEmpty())
        return;
    m_builder.insertText(m_pendingText, m_formats.format(m_pendingChars));
    m_pendingText.clear();
}

} // namespace telkaro::rtf
