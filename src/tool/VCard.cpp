/*
 * Turns the bytes of a vCard file into cards with properties, and gathers notes on what was
 * skipped or assumed. The bytes are first joined into logical lines, each line is parsed into a
 * property, and CardCollector puts the property into the card that is open. Values are decoded to
 * text only after the lines are joined, because a fold may fall inside a multi-byte character. The
 * parseVCards without an encoding judges one first and then calls the other. Values keep their
 * backslash escapes until text() or components() is asked for.
 */
#include "tool/VCard.h"

#include <optional>

namespace telkaro::tool {
namespace {

// One content line after joining. The two flags come from the physical line that started it and
// decide how the lines after it are joined on.
struct LogicalLine
{
    // The physical line, counted from 1, on which the text starts, so that notes point to the
    // right place in the file.
    int number = 0;
    QByteArray text;
    bool quotedPrintable = false;
    bool base64 = false;
};

// The position of the colon that ends a line's name and parameters.
qsizetype colonOf(QByteArrayView line)
{
    // A colon between quotes does not count: in `X;P="a:b":c` the result is 9, not 6. A quote that
    // is never closed hides every later colon and gives -1.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// The parts are views into `text`, whose bytes must outlive them. There is at least one part, even
// for empty text, so parseProperty may call first() without a test.
QList<QByteArrayView> splitOutsideQuotes(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
    return parts;
}

// The name and parameters in upper case, so that the searches in them ignore case. A line without
// a colon is taken whole.
QByteArray headOf(QByteArrayView line)
{
    const qsizetype colon = colonOf(line);
    return (colon < 0 ? line : line.first(colon)).toByteArray().toUpper();
}

bool isBinaryEncoding(const QByteArray &head)
{
    // ENCODING=B counts only before another parameter or at the end of the head, so that a longer
    // value which merely starts with B does not match.
    return head.contains("BASE64") || head.contains("ENCODING=B;") || head.endsWith("ENCODING=B");
}

// A colon is not in the set, so a line such as END:VCARD fails here and ends a base64 value that
// no blank line closes. An empty line passes, which is why the caller tests for it.
bool isBase64Text(QByteArrayView line)
{
    for (const char c : line) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/' || c == '=' || c == ' ' || c == '\t';
        if (!base64)
            return false;
    }
    return true;
}

// Joins folded lines (a line starting with a blank or a tab continues the one
// before), quoted-printable soft line breaks (a value ending in '=' goes on
// in the next line) and the bare lines of a vCard 2.1 base64 value.
QList<LogicalLine> logicalLines(QByteArrayView content)
{
    QList<LogicalLine> lines;
    int number = 0;
    bool softBreak = false;
    // With `<=`, content that ends in a line feed gives one more, empty line; parseVCards skips
    // blank lines, so it does no harm.
    for (qsizetype start = 0; start <= content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArrayView physical = content.sliced(start, end - start);
        start = end + 1;
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!lines.isEmpty()) {
            LogicalLine &last = lines.last();
            // Tested before the fold rule, because after a soft break a leading blank belongs to
            // the value and must stay. The '=' is taken off first: `ab=` followed by ` c` gives
            // `ab c`.
            if (softBreak) {
                last.text.chop(1);
                last.text.append(physical);
                softBreak = physical.endsWith('=');
                continue;
            }
            if (physical.startsWith(' ') || physical.startsWith('\t')) {
                last.text.append(physical.sliced(1));
                // Judged again on the joined text, since a folded piece can itself end in a soft
                // break.
                softBreak = last.quotedPrintable && last.text.endsWith('=');
                continue;
            }
            // An empty line is not joined on; it becomes a logical line of its own without the
            // base64 flag, and so ends the value.
            if (last.base64 && !physical.isEmpty() && isBase64Text(physical)) {
                last.text.append(physical);
                continue;
            }
        }
        LogicalLine line{number, physical.toByteArray()};
        const QByteArray head = headOf(physical);
        line.quotedPrintable = head.contains("QUOTED-PRINTABLE");
        line.base64 = isBinaryEncoding(head);
        softBreak = line.quotedPrintable && physical.endsWith('=');
        lines.append(line);
    }
    return lines;
}

// Returns -1 for anything but a hex digit, which the decoder uses to tell an escape from a stray
// '='.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // `=C3` becomes 12 * 16 + 3 = 195. A '=' without two hex digits after it is kept as it
        // stands, except at the very end, where it is a soft break with nothing to join and is
        // dropped.
        if (value[i] == '=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            bytes.append(char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2])));
            i += 2;
        } else if (!(value[i] == '=' && i + 1 == value.size())) {
            bytes.append(value[i]);
        }
    }
    return bytes;
}

bool isName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

// `what` is filled in last, so a percent sign followed by a digit in it, perhaps from the file, is
// not taken for a place marker.
QString lineNote(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

// Reads pairs from the left, so two backslashes and an `n` give one backslash and an `n`, not a
// line feed. An unknown escape and a lone backslash at the end are kept unchanged.
QString unescapedPart(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n' || next == u'N')
            out.append(QLatin1Char('\n'));
        else if (next == u'\\' || next == u';' || next == u',' || next == u':')
            out.append(next);
        else
            out.append(u'\\').append(next);
    }
    return out;
}

std::optional<VCardProperty> parseProperty(const LogicalLine &line, const TextEncoding &encoding, QStringList &notes)
{
    const qsizetype colon = colonOf(line.text);
    // Zero is refused as well as -1: a line that starts with its colon has no name.
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArrayView> head = splitOutsideQuotes(QByteArrayView(line.text).first(colon), ';');
    const QByteArrayView fullName = head.first();
    // `item1.TEL` gives the group `item1` and the name `TEL`. Without a dot the position is -1, so
    // the slice from 0 takes the whole name and the group is empty.
    const qsizetype dot = fullName.lastIndexOf('.');
    const QByteArrayView name = fullName.sliced(dot + 1);
    if (!isName(name))
        return std::nullopt;

    VCardProperty property;
    property.line = line.number;
    property.raw = line.text;
    property.group = QString::fromLatin1(fullName.first(dot < 0 ? 0 : dot));
    property.name = QString::fromLatin1(name).toUpper();
    // Starts at 1 because the first part is the name. A bare parameter such as `HOME` gets an
    // empty key, by which types() knows it as a type.
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArrayView parameter = head[i];
        const qsizetype equals = parameter.indexOf('=');
        QString value = QString::fromUtf8(equals < 0 ? parameter : parameter.sliced(equals + 1));
        value.remove(QLatin1Char('"'));
        const QString key = equals < 0 ? QString() : QString::fromLatin1(parameter.first(equals)).toUpper();
        property.parameters.append({key.trimmed(), value.trimmed()});
    }
    property.binary = line.base64;
    // Binary values are not decoded: `value` stays empty and the joined line is found in `raw`.
    if (property.binary)
        return property;

    QByteArray bytes = line.text.sliced(colon + 1);
    // Has to come before the charset is applied, since the charset describes the decoded bytes and
    // one character may take several `=XX` escapes.
    if (line.quotedPrintable)
        bytes = decodeQuotedPrintable(bytes);
    TextEncoding valueEncoding = encoding;
    // A known CHARSET holds for this value alone; an unknown one leaves the file's encoding in
    // force and adds a note.
    if (const QString charset = property.parameter(QLatin1String("CHARSET")); !charset.isEmpty()) {
        if (const std::optional<TextEncoding> named = TextEncoding::named(charset))
            valueEncoding = *named;
        else
            notes.append(lineNote(
                line.number, QStringLiteral("CHARSET=%1 is not known; read as %2").arg(charset, encoding.name())));
    }
    bool invalid = false;
    property.value = valueEncoding.decode(bytes, &invalid);
    if (invalid)
        notes.append(lineNote(
            line.number, QStringLiteral("bytes that are not %1 were read as U+FFFD").arg(valueEncoding.name())));
    return property;
}

// The value counts too, so BEGIN or END with anything but VCARD inside a card is kept as an
// ordinary property.
bool isCardDelimiter(const VCardProperty &property, QLatin1String name)
{
    return property.name == name && property.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

// Gathers the cards and the notes about their versions.
class CardCollector
{
public:
    explicit CardCollector(VCardParse &parse)
        : m_parse(parse)
    {}

    // Has to be true before add, finish or beginLine is called, as they use the open card without
    // a test.
    bool inCard() const { return m_card.has_value(); }
    void begin(int line) { m_card.emplace().beginLine = line; }
    void add(VCardProperty &&property)
    {
        // The first VERSION with a value becomes the card's version; a later one is kept among the
        // properties.
        if (property.name == QLatin1String("VERSION") && m_card->version.isEmpty())
            m_card->version = property.value.trimmed();
        else
            m_card->properties.append(std::move(property));
    }
    void finish()
    {
        const QString &version = m_card->version;
        if (version.isEmpty()) {
            // Counted here rather than noted, so that a file full of such cards gets one note from
            // noteVersions instead of one per card.
            if (m_withoutVersion++ == 0)
                m_firstWithoutVersion = m_card->beginLine;
        } else if (version != QLatin1String("2.1") && version != QLatin1String("3.0")
            && version != QLatin1String("4.0")) {
            m_parse.notes.append(
                lineNote(m_card->beginLine, QStringLiteral("vCard version %1 is not known; read as 4.0").arg(version)));
        }
        m_parse.cards.append(std::move(*m_card));
        // A moved-from optional still holds a value, so without the reset inCard() would stay
        // true.
        m_card.reset();
    }
    int beginLine() const { return m_card->beginLine; }
    void noteVersions()
    {
        if (m_withoutVersion == 1)
            m_parse.notes.append(
                lineNote(m_firstWithoutVersion, QStringLiteral("the vCard has no VERSION line; read as vCard 3.0")));
        else if (m_withoutVersion > 1)
            m_parse.notes.append(
                QStringLiteral("%1 vCards have no VERSION line (the first on line %2); read as vCard 3.0")
                    .arg(m_withoutVersion)
                    .arg(m_firstWithoutVersion));
    }

private:
    VCardParse &m_parse;
    std::optional<VCard> m_card;
    int m_withoutVersion = 0;
    int m_firstWithoutVersion = 0;
};

} // namespace

// In lower case, from both forms: `TYPE=HOME,VOICE` and the bare `HOME;VOICE` each give `home` and
// `voice`.
QStringList VCardProperty::types() const
{
    QStringList types;
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name.isEmpty())
            types.append(parameter.value.toLower());
        else if (parameter.name == QLatin1String("TYPE"))
            types.append(parameter.value.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts));
    }
    return types;
}

// The comparison is exact and types() lowers its values, so `type` must be given in lower case.
bool VCardProperty::hasType(QLatin1String type) const { return types().contains(type); }

// The first parameter of that name, which must be given in upper case as the parser stores it. An
// absent parameter and an empty one both give an empty string.
QString VCardProperty::parameter(QLatin1String name) const
{
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name == name)
            return parameter.value;
    }
    return {};
}

QString VCardProperty::text() const { return unescapedPart(value); }

// Splits before unescaping, as an escaped semicolon could not be told from a separator afterwards:
// `a\;b;c` gives `a;b` and `c`. An empty value gives one empty part.
QStringList VCardProperty::components() const
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u';') {
            parts.append(unescapedPart(QStringView(value).sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescapedPart(QStringView(value).sliced(start)));
    return parts;
}

QList<int> VCard::indexesOf(QLatin1String name) const
{
    QList<int> found;
    for (int i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name)
            found.append(i);
    }
    return found;
}

VCardParse parseVCards(QByteArrayView content, const TextEncoding &encoding)
{
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        // Read as UTF-8 bytes, so that unfolding and the parser stay byte-wise.
        const QByteArray utf8 = encoding.decode(content).toUtf8();
        // UTF-8 never contains the bytes FE or FF, so this calls itself only once.
        return parseVCards(QByteArrayView(utf8).sliced(utf8.startsWith("\xEF\xBB\xBF") ? 3 : 0), TextEncoding::utf8());
    }
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);

    VCardParse parse;
    CardCollector cards(parse);
    for (const LogicalLine &line : logicalLines(content)) {
        if (line.text.trimmed().isEmpty())
            continue;
        // BEGIN is tested before inCard(), so that a new card closes one left open. An END with no
        // card open falls to the branch for lines outside a card.
        std::optional<VCardProperty> property = parseProperty(line, encoding, parse.notes);
        if (!property) {
            parse.notes.append(lineNote(line.number, QStringLiteral("not a vCard property (NAME:value), skipped")));
        } else if (isCardDelimiter(*property, QLatin1String("BEGIN"))) {
            if (cards.inCard()) {
                parse.notes.append(lineNote(line.number,
                    QStringLiteral("the vCard of line %1 has no END:VCARD; it ends here").arg(cards.beginLine())));
                cards.finish();
            }
            cards.begin(line.number);
        } else if (!cards.inCard()) {
            parse.notes.append(
                lineNote(line.number, QStringLiteral("%1 outside a vCard, skipped").arg(property->name)));
        } else if (isCardDelimiter(*property, QLatin1String("END"))) {
            cards.finish();
        } else {
            cards.add(std::move(*property));
        }
    }
    if (cards.inCard()) {
        parse.notes.append(
            lineNote(cards.beginLine(), QStringLiteral("the vCard has no END:VCARD; read to the end of the file")));
        cards.finish();
    }
    // Comes after the last finish(), which may still count a card without a version.
    cards.noteVersions();
    return parse;
}

VCardParse parseVCards(QByteArrayView content)
{
    // Judged after unfolding, and only by the values that name no CHARSET of their own.
    QByteArray unnamed;
    // UTF-16 is left out because its lines cannot be split byte by byte; the whole content is
    // judged instead, as it is when no line qualifies.
    if (!content.startsWith("\xFF\xFE") && !content.startsWith("\xFE\xFF")) {
        for (const LogicalLine &line : logicalLines(content)) {
            // Quoted-printable is decoded first, so that a byte written as `=E4` counts in the
            // judgement like one that stands there directly.
            if (!line.base64 && !headOf(line.text).contains("CHARSET="))
                unnamed.append(line.quotedPrintable ? decodeQuotedPrintable(line.text) : line.text).append('\n');
        }
    }
    const std::optional<FileEncoding> encoding = fileEncoding(unnamed.isEmpty() ? content : QByteArrayView(unnamed));
    VCardParse parse = parseVCards(content, encoding->encoding);
    // Put first because it concerns the whole file, while the others mostly name a line.
    if (!encoding->note.isEmpty())
        parse.notes.prepend(encoding->note);
    return parse;
}

} // namespace telkaro::tool
