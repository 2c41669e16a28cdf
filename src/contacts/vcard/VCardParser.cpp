/*
 * Turns the bytes of a vCard file into calls on a VCardStream. LineReader joins physical lines
 * into logical ones, parseProperty() splits each into group, name, parameters and decoded value,
 * and parseVCards() follows BEGIN and END, with a CardCollector handing on the cards. Where the
 * caller names no encoding, it is judged first, if need be by an extra pass over the values. A
 * line that cannot be read gives a note and reading goes on. Values keep their backslash escapes
 * until text() or components() is asked.
 */
#include "contacts/vcard/VCardParser.h"

#include <QStringTokenizer>
#include <algorithm>
#include <optional>
#include <utility>

namespace telkaro::contacts {
namespace {

// One property line after joining. The range from..to covers all its physical lines in the
// content, line ends included, while text holds the joined bytes without them.
struct LogicalLine
{
    int number = 0;
    qsizetype from = 0; // where its first physical line starts
    qsizetype to = 0; // where the line after its last physical one starts
    QByteArray text;
    bool quotedPrintable = false;
    bool base64 = false;
};

// Quotes protect the separator: TEL;X="a;b";PREF=1 gives three parts. There is at least one part,
// even for empty text, so first() may be called on the result. The parts are views and live only
// as long as the text.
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

QByteArray headOf(QByteArrayView line)
{
    const qsizetype colon = vCardHeadEnd(line);
    // Upper case lets the searches for encoding words ignore case. A line without a colon counts
    // as head as a whole.
    return (colon < 0 ? line : line.first(colon)).toByteArray().toUpper();
}

bool isBinaryEncoding(const QByteArray &head)
{
    // The short form B must be followed by ';' or the end of the head, so that a longer word
    // starting with B is not taken for it.
    return head.contains("BASE64") || head.contains("ENCODING=B;") || head.endsWith("ENCODING=B");
}

// The colon is not among these characters, so a property line such as END:VCARD is never swallowed
// by the base64 value before it.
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
// in the next line) and the bare lines of a vCard 2.1 base64 value. Reads
// one line at a time, so a large file is never held twice.
class LineReader
{
public:
    explicit LineReader(QByteArrayView content)
        : m_content(content)
    {}

    // Reads one physical line too far to learn that the logical line is over; that line stays
    // pending and starts the next call.
    bool next(LogicalLine &line)
    {
        if (!readPhysical())
            return false;
        line = LogicalLine{m_number, m_physicalFrom, 0, m_physical.toByteArray()};
        consume();
        const QByteArray head = headOf(m_physical);
        line.quotedPrintable = head.contains("QUOTED-PRINTABLE");
        line.base64 = isBinaryEncoding(head);
        // Only in quoted-printable does a final '=' mean that the value goes on; in base64 it is
        // padding.
        bool softBreak = line.quotedPrintable && line.text.endsWith('=');
        while (readPhysical()) {
            // Tested before the fold, since after a soft break the next line belongs to the value
            // as it stands, leading blank included.
            if (softBreak) {
                line.text.chop(1);
                line.text.append(m_physical);
                // The new piece is tested, not the joined text, so that an empty line ends the
                // value whatever stood before the '=' removed.
                softBreak = m_physical.endsWith('=');
            } else if (m_physical.startsWith(' ') || m_physical.startsWith('\t')) {
                // Just one character is the fold's mark; more blanks are text: "NOTE:ab" followed
                // by "  c" gives "ab c".
                line.text.append(m_physical.sliced(1));
                softBreak = line.quotedPrintable && line.text.endsWith('=');
            } else if (line.base64 && !m_physical.isEmpty() && isBase64Text(m_physical)) {
                // An empty line does not get here, so it ends the base64 value.
                line.text.append(m_physical);
            } else {
                // The pending line has not been consumed, so the range ends where that line
                // starts.
                line.to = m_consumedTo;
                return true;
            }
            consume();
        }
        line.to = m_consumedTo;
        return true;
    }

private:
    // Makes the next physical line pending, unless one is.
    bool readPhysical()
    {
        if (m_pending)
            return true;
        // With m_at equal to the size there is still one last line to give, an empty one; only
        // past it is the content over.
        if (m_at > m_content.size())
            return false;
        qsizetype end = m_content.indexOf('\n', m_at);
        if (end < 0)
            end = m_content.size();
        m_physical = m_content.sliced(m_at, end - m_at);
        // "\r\r\n" is what a line end converted twice looks like.
        while (m_physical.endsWith('\r'))
            m_physical.chop(1);
        m_physicalFrom = m_at;
        m_at = end + 1;
        ++m_number;
        m_pending = true;
        return true;
    }

    void consume()
    {
        m_pending = false;
        // After a last line without a line end m_at is one past the size, so it is cut back to a
        // valid position.
        m_consumedTo = std::min(m_at, m_content.size());
    }

    QByteArrayView m_content;
    qsizetype m_at = 0;
    int m_number = 0;
    QByteArrayView m_physical;
    qsizetype m_physicalFrom = 0;
    qsizetype m_consumedTo = 0;
    // True while m_physical has been read but belongs to no logical line yet.
    bool m_pending = false;
};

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

// "a=3Db" gives "a=b", since 3 * 16 + 13 is 61, the code of '='. An '=' without two hex digits
// after it is kept as text, except at the very end, where it is a soft break with nothing
// following.
QByteArray decodeQuotedPrintable(QByteArrayView value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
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

QString lineNote(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

QString unescapedPart(QStringView value)
{
    QString out;
    out.reserve(value.size());
    // The text between escapes goes in whole: a long NOTE holds few of them.
    for (qsizetype from = 0;;) {
        const qsizetype escape = value.indexOf(u'\\', from);
        // A backslash at the very end escapes nothing and is kept as text.
        if (escape < 0 || escape + 1 == value.size()) {
            out.append(value.sliced(from));
            return out;
        }
        out.append(value.sliced(from, escape - from));
        const QChar next = value[escape + 1];
        if (next == u'n' || next == u'N')
            out.append(QLatin1Char('\n'));
        else if (next == u'\\' || next == u';' || next == u',' || next == u':')
            out.append(next);
        else
            out.append(u'\\').append(next);
        // Both characters are passed over, so the second backslash of a pair cannot start another
        // escape: two backslashes and an n give a backslash and an n, not a line break.
        from = escape + 2;
    }
}

// Gives nothing for a line without a head or with a head that does not start with a usable name.
// Notes are added for what was skipped or replaced in a line that is otherwise read.
std::optional<VCardProperty> parseProperty(const LogicalLine &line, const TextEncoding &encoding, QStringList &notes)
{
    const qsizetype colon = vCardHeadEnd(line.text);
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArrayView> head = splitOutsideQuotes(QByteArrayView(line.text).first(colon), ';');
    const QByteArrayView fullName = head.first();
    // The head's first part is the name, hence one more than the number of parameters.
    const qsizetype kept = qMin(head.size(), kMostParameters + 1);
    if (kept < head.size())
        notes.append(lineNote(line.number,
            QStringLiteral("%1 parameters after the first %2 skipped").arg(head.size() - kept).arg(kMostParameters)));
    // "item1.TEL" has its dot at 5: group "item1", name "TEL". Without a dot the position is -1,
    // and the name starts at 0.
    const qsizetype dot = fullName.lastIndexOf('.');
    const QByteArrayView name = fullName.sliced(dot + 1);
    if (!isName(name))
        return std::nullopt;

    VCardProperty property;
    property.line = line.number;
    property.from = line.from;
    property.to = line.to;
    property.raw = line.text;
    property.group = QString::fromLatin1(fullName.first(dot < 0 ? 0 : dot));
    property.name = QString::fromLatin1(name).toUpper();
    for (qsizetype i = 1; i < kept; ++i) {
        const QByteArrayView parameter = head[i];
        const qsizetype equals = parameter.indexOf('=');
        QString value = QString::fromUtf8(equals < 0 ? parameter : parameter.sliced(equals + 1));
        value.remove(QLatin1Char('"'));
        // A bare word, as in "TEL;CELL", gets an empty key, by which types() recognises it.
        const QString key = equals < 0 ? QString() : QString::fromLatin1(parameter.first(equals)).toUpper();
        property.parameters.append({key.trimmed(), value.trimmed()});
    }
    property.binary = line.base64;
    // Binary data is not text to decode, so value stays empty; the joined line is still in raw.
    if (property.binary)
        return property;

    QByteArray bytes = line.text.sliced(colon + 1);
    // The escapes must become bytes before the encoding is applied, since one character may be
    // spread over several of them, as in "=C3=A4".
    if (line.quotedPrintable)
        bytes = decodeQuotedPrintable(bytes);
    TextEncoding valueEncoding = encoding;
    // A property's own CHARSET overrides the file's encoding; an unknown one is noted and the
    // file's is used.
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

// The values that name no CHARSET of their own, unfolded and decoded from
// quoted-printable, for guessedEncoding() to judge: empty when they are all
// valid UTF-8, else those of the first MiB and every one that is not.
QByteArray valuesToJudge(QByteArrayView content)
{
    constexpr qsizetype kSampleBytes = 1 << 20;
    QByteArray sample;
    bool valid = true;
    LineReader lines(content);
    for (LogicalLine line; lines.next(line);) {
        const qsizetype colon = vCardHeadEnd(line.text);
        if (line.base64 || colon < 0 || headOf(line.text).contains("CHARSET="))
            continue;
        const QByteArrayView value = QByteArrayView(line.text).sliced(colon + 1);
        const QByteArray bytes = line.quotedPrintable ? decodeQuotedPrintable(value) : value.toByteArray();
        const bool utf8 = bytes.isValidUtf8();
        valid = valid && utf8;
        // Values that are not UTF-8 are taken even when the sample is full, as they are the ones
        // that tell other encodings apart.
        if (!utf8 || sample.size() < kSampleBytes)
            sample.append(bytes).append('\n');
        // While every value is valid the pass must go on to the end, since a single later one can
        // still rule out UTF-8.
        if (!valid && sample.size() >= kSampleBytes)
            break;
    }
    return valid ? QByteArray() : sample;
}

bool isCardDelimiter(const VCardProperty &property, QLatin1String name)
{
    // BEGIN or END with another value, such as BEGIN:VEVENT, is no delimiter and is treated like
    // any other property.
    return property.name == name && property.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

// Hands on the cards and tells about their versions.
class CardCollector
{
public:
    explicit CardCollector(VCardStream &stream)
        : m_stream(stream)
    {}

    // Lines are numbered from 1, so 0 can stand for being outside a card.
    bool inCard() const { return m_beginLine > 0; }
    void begin(int line)
    {
        m_beginLine = line;
        m_version.clear();
        m_stream.beginCard(line);
    }
    void add(VCardProperty &&property)
    {
        // The version is held for endCard() and not handed on as a property, so it takes no place
        // in the card's property indexes. Once one is known, a further VERSION is handed on like
        // the rest.
        if (property.name == QLatin1String("VERSION") && m_version.isEmpty())
            m_version = property.value.trimmed();
        else
            m_stream.property(std::move(property));
    }
    void finish(qsizetype endAt)
    {
        if (m_version.isEmpty()) {
            // Cards without a version are only counted here, so that noteVersions() can give one
            // note for the whole file instead of one for each card.
            if (m_withoutVersion++ == 0)
                m_firstWithoutVersion = m_beginLine;
        } else if (m_version != QLatin1String("2.1") && m_version != QLatin1String("3.0")
            && m_version != QLatin1String("4.0")) {
            m_stream.note(
                lineNote(m_beginLine, QStringLiteral("vCard version %1 is not known; read as 4.0").arg(m_version)));
        }
        m_stream.endCard(m_version, endAt);
        m_beginLine = 0;
    }
    int beginLine() const { return m_beginLine; }
    void noteVersions()
    {
        if (m_withoutVersion == 1)
            m_stream.note(
                lineNote(m_firstWithoutVersion, QStringLiteral("the vCard has no VERSION line; read as vCard 3.0")));
        else if (m_withoutVersion > 1)
            m_stream.note(QStringLiteral("%1 vCards have no VERSION line (the first on line %2); read as vCard 3.0")
                              .arg(m_withoutVersion)
                              .arg(m_firstWithoutVersion));
    }

private:
    VCardStream &m_stream;
    int m_beginLine = 0;
    QString m_version;
    int m_withoutVersion = 0;
    int m_firstWithoutVersion = 0;
};

} // namespace

// The position of the colon that ends the head, or -1. A colon in quotes does not count: in
// TEL;X="a:b":1 the answer is 11, not 8.
qsizetype vCardHeadEnd(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

QStringList escapedComponents(QStringView value)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The character after a backslash is skipped unseen, so an escaped ';' does not split. The
        // parts keep their escapes: components() must split first and unescape afterwards, or it
        // would split at a ';' that was text.
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u';') {
            parts.append(value.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    parts.append(value.sliced(start).toString());
    return parts;
}

QStringList VCardProperty::types() const
{
    QStringList types;
    for (const VCardParameter &parameter : parameters) {
        // Bare words count as types beside the comma-separated lists of TYPE, all in lower case
        // and in the order of the card.
        if (parameter.name.isEmpty()) {
            types.append(parameter.value.toLower());
        } else if (parameter.name == QLatin1String("TYPE")) {
            for (const QStringView type : QStringTokenizer(parameter.value, u',', Qt::SkipEmptyParts)) {
                if (types.size() == kMostParameters)
                    break;
                types.append(type.toString().toLower());
            }
        }
        // The break above leaves only the inner loop; this one ends the search, so that no more
        // than kMostParameters words come back.
        if (types.size() == kMostParameters)
            break;
    }
    return types;
}

QString VCardProperty::parameter(QLatin1String name) const
{
    // The first match wins. Names are stored in upper case, so the name asked for must be in upper
    // case too. An absent parameter and an empty one look the same to the caller.
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name == name)
            return parameter.value;
    }
    return {};
}

QString VCardProperty::text() const { return unescapedPart(value); }

QStringList VCardProperty::components() const
{
    QStringList parts = escapedComponents(value);
    for (QString &part : parts)
        part = unescapedPart(part);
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

void VCardSink::beginCard(int line)
{
    m_card = VCard();
    m_card.beginLine = line;
}

void VCardSink::property(VCardProperty &&property) { m_card.properties.append(std::move(property)); }

void VCardSink::endCard(const QString &version, qsizetype endAt)
{
    m_card.version = version;
    m_card.endAt = endAt;
    // The member is emptied before card() runs, so the finished card is handed over whole and
    // nothing of it stays for the next one.
    card(std::exchange(m_card, VCard()));
}

void parseVCards(QByteArrayView content, const TextEncoding &encoding, VCardStream &sink)
{
    if (encoding.isWide()) {
        // Read as UTF-8 bytes, so that unfolding and the parser stay byte-wise.
        const QByteArray utf8 = encoding.decode(content).toUtf8();
        // The encoding passed on is UTF-8, which is not wide, so this goes one level deep.
        // Positions handed to the sink then count in the converted text.
        parseVCards(QByteArrayView(utf8).sliced(utf8.startsWith("\xEF\xBB\xBF") ? 3 : 0), TextEncoding::utf8(), sink);
        return;
    }
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);

    CardCollector cards(sink);
    LineReader lines(content);
    QStringList notes;
    // The sink is asked before each line, so it can stop the reading at any point without the rest
    // being parsed.
    for (LogicalLine line; sink.wantsMore() && lines.next(line);) {
        if (line.text.trimmed().isEmpty())
            continue;
        std::optional<VCardProperty> property = parseProperty(line, encoding, notes);
        // The list is emptied as it is handed on, or the notes of this line would be repeated at
        // the next.
        for (const QString &note : std::exchange(notes, {}))
            sink.note(note);
        if (!property) {
            sink.note(lineNote(line.number, QStringLiteral("not a vCard property (NAME:value), skipped")));
        } else if (isCardDelimiter(*property, QLatin1String("BEGIN"))) {
            if (cards.inCard()) {
                sink.note(lineNote(line.number,
                    QStringLiteral("the vCard of line %1 has no END:VCARD; it ends here").arg(cards.beginLine())));
                // The open card ends where the new BEGIN line starts, so the two cards' ranges do
                // not overlap.
                cards.finish(line.from);
            }
            cards.begin(line.number);
        } else if (!cards.inCard()) {
            sink.note(lineNote(line.number, QStringLiteral("%1 outside a vCard, skipped").arg(property->name)));
        } else if (isCardDelimiter(*property, QLatin1String("END"))) {
            // The end handed on is the start of the END line, so the line itself lies outside the
            // card's contents.
            cards.finish(line.from);
        } else {
            cards.add(std::move(*property));
        }
    }
    // A card still open is closed here, so that every beginCard() is followed by its endCard().
    if (cards.inCard()) {
        sink.note(
            lineNote(cards.beginLine(), QStringLiteral("the vCard has no END:VCARD; read to the end of the file")));
        cards.finish(content.size());
    }
    cards.noteVersions();
}

FileEncoding judgedVCardEncoding(QByteArrayView content)
{
    // A byte order found in the content settles the encoding, and the pass over all values is
    // spared.
    if (std::optional<FileEncoding> ordered = byteOrderEncoding(content))
        return *ordered;
    return guessedEncoding(valuesToJudge(content));
}

void parseVCards(QByteArrayView content, VCardStream &sink)
{
    const FileEncoding encoding = judgedVCardEncoding(content);
    if (!encoding.note.isEmpty())
        sink.note(encoding.note);
    parseVCards(content, encoding.encoding, sink);
}

VCardParse parseVCards(QByteArrayView content)
{
    VCardParse parse;
    // The result is itself the stream that the parser reports to, so cards and notes gather in it.
    parseVCards(content, parse);
    return parse;
}

namespace {

// Ends the reading where the first card begins: every card that begins ends.
struct FirstCard : VCardStream
{
    bool found = false;

    void note(const QString &) override {}
    void beginCard(int) override { found = true; }
    void property(VCardProperty &&) override {}
    void endCard(const QString &, qsizetype) override {}
    // Turns false as soon as a card has begun, which ends the parser's loop before it reads
    // another line.
    bool wantsMore() const override { return !found; }
};

} // namespace

bool holdsVCard(QByteArrayView content, const TextEncoding &encoding)
{
    // Runs the real parser rather than searching for a word, so a BEGIN line counts here just when
    // it would open a card in a full reading.
    FirstCard first;
    parseVCards(content, encoding, first);
    return first.found;
}

} // namespace telkaro::contacts
