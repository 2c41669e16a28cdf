/*
 * Writes directory records as vCards and reads vCards back as entries. On the way out a value is
 * escaped, then converted to UTF-8, then folded; folding must come last because it counts the
 * final octets. On the way in, VCardReader settles the encoding and any error when it is built,
 * and readEntries then passes each card through CardsToEntries to the caller's sink.
 */
#include "tool/VCardFormat.h"

#include "tool/CardEntry.h"
#include "tool/Utf8Bytes.h"
#include "tool/VCard.h"

#include <optional>

namespace telkaro::tool {
namespace {

// The limit leaves out the CRLF but includes the blank that starts a continuation.
constexpr qsizetype kLineOctets = 75;

// Escapes a text value; returns true when a control character became a blank.
bool appendEscaped(QByteArray &out, QByteArrayView value)
{
    bool replaced = false;
    QByteArray plain;
    for (const char c : value) {
        switch (c) {
        case '\\':
        case ';':
        case ',':
            plain.append('\\').append(c);
            break;
        case '\n':
            plain.append("\\n", 2);
            break;
        case '\t':
            plain.append(c);
            break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                plain.append(' ');
                replaced = true;
            } else {
                plain.append(c);
            }
        }
    }
    appendUtf8(out, plain);
    return replaced;
}

// Such bytes have the form 10xxxxxx: in the pair C3 A4, A4 is one and C3 is not.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends a content line folded after RFC 2426: at most 75 octets a line,
// each continuation starting with a blank, and no character split.
void appendFolded(QByteArray &out, QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype room = kLineOctets;
    // A line of 200 ASCII octets is cut at 75 and 149, giving lines of 75, 75 and 52 octets with
    // the leading blanks counted.
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // Looks at the first byte after the cut; while that byte continues a character, the cut
        // moves back to where the character starts.
        while (cut > start && isUtf8Continuation(line[cut]))
            --cut;
        if (cut == start)
            cut = start + room; // no character starts in the line: not UTF-8, cut anywhere
        out.append(line.sliced(start, cut - start));
        out.append("\r\n ", 3);
        start = cut;
        room = kLineOctets - 1;
    }
    out.append(line.sliced(start));
    out.append("\r\n", 2);
}

// Without the bytes 0-32 at either end.
QByteArray trimmedBlanks(QByteArrayView value)
{
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && static_cast<unsigned char>(value[from]) <= 32)
        ++from;
    while (to > from && static_cast<unsigned char>(value[to - 1]) <= 32)
        --to;
    return value.sliced(from, to - from).toByteArray();
}

} // namespace

bool appendVCardText(QByteArray &out, QByteArrayView cp1252Value) { return appendEscaped(out, cp1252Value); }

void appendFoldedLine(QByteArray &out, QByteArrayView line) { appendFolded(out, line); }

// The blank goes in only when both parts hold something, so an entry with one of them gets no
// stray blank, and an entry with neither gives an empty text.
QByteArray formattedNameOf(const EntryRecord &record)
{
    QByteArray shown = trimmedBlanks(record.bytes(Field::Name));
    const QByteArray surname = trimmedBlanks(record.bytes(Field::Surname));
    if (!shown.isEmpty() && !surname.isEmpty())
        shown.append(' ');
    return shown + surname;
}

QList<Field> VCardWriter::appendCard(QByteArray &out, const EntryRecord &record)
{
    QList<Field> replaced;
    // Names a field once, however often its value is escaped or blanks are put in.
    auto escapedInto = [&](QByteArray &line, Field field, QByteArrayView value) {
        if (appendEscaped(line, value) && !replaced.contains(field))
            replaced.append(field);
    };
    auto property = [&](const char *head, Field field) {
        const QByteArrayView value = record.bytes(field);
        if (value.isEmpty())
            return;
        QByteArray line(head);
        escapedInto(line, field, value);
        appendFolded(out, line);
    };

    out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    QByteArray name("N:");
    escapedInto(name, Field::Surname, record.bytes(Field::Surname));
    // Added unescaped, because it separates the components. Surname `Smith` and name `John` give
    // `N:Smith;John;;;`, with the last three components empty.
    name.append(';');
    escapedInto(name, Field::Name, record.bytes(Field::Name));
    name.append(";;;");
    appendFolded(out, name);

    QByteArray formatted("FN:");
    appendEscaped(formatted, formattedNameOf(record)); // its fields are reported through N
    appendFolded(out, formatted);

    property("TEL;TYPE=voice:", Field::Phone1);
    property("TEL;TYPE=fax:", Field::Phone2);
    property("NOTE:", Field::Comments);
    out.append("END:VCARD\r\n");
    return replaced;
}

namespace {

// Makes an entry of each card as the parser hands it on.
class CardsToEntries : public VCardSink
{
public:
    explicit CardsToEntries(ReadSink &sink)
        : m_sink(sink)
    {}

    void note(const QString &text) override { m_sink.note(text); }
    void card(VCard &&card) override
    {
        CardEntry entry = entryFromCard(card);
        m_sink.entry({std::move(entry.texts), std::move(entry.notes)});
    }

private:
    ReadSink &m_sink;
};

// A given encoding is taken without judging the content and carries no note.
FileEncoding encodingOf(const QByteArray &content, const TextEncoding *given)
{
    return given ? FileEncoding{*given, 0, {}} : judgedVCardEncoding(content);
}

} // namespace

VCardReader::VCardReader(const QByteArray &content, const TextEncoding *encoding)
    : m_content(content)
    , m_encoding(encodingOf(content, encoding))
{
    if (!holdsVCard(m_content, m_encoding.encoding))
        m_error = QStringLiteral("the file holds no vCard");
}

void VCardReader::readEntries(ReadSink &sink) const
{
    // After an error the sink gets nothing, not even the note about the encoding.
    if (!m_error.isEmpty())
        return;
    if (!m_encoding.note.isEmpty())
        sink.note(m_encoding.note);
    CardsToEntries entries(sink);
    parseVCards(m_content, m_encoding.encoding, entries);
}

// The null pointer has the encoding judged from the content.
ReadResult VCardReader::read(const QByteArray &content) { return readAll(VCardReader(content, nullptr)); }

} // namespace telkaro::tool
