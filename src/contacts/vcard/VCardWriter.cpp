/*
 * Writes a directory record as a vCard 3.0 card. Each value is escaped, then converted to UTF-8,
 * and the complete line is folded last, because the limit counts the octets that reach the output.
 * The functions outside VCardWriter offer the same steps singly, so a changed property comes out
 * as appendCard() would write it.
 */
#include "contacts/vcard/VCardWriter.h"

#include "contacts/Utf8Bytes.h"

#include <QUuid>

namespace telkaro::contacts {
namespace {

constexpr qsizetype kLineOctets = 75;

// Escapes a text value; returns true when a control character became a blank.
bool appendEscaped(QByteArray &out, QByteArrayView value)
{
    bool replaced = false;
    // Escaping comes before the conversion, while each character is still one byte: "a;b" becomes
    // "a\;b".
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
            // The cast keeps bytes from 0x80 up from counting as negative, and so as control
            // characters, where char is signed. A carriage return is replaced here too: CR LF
            // gives a blank and then "\n" as two characters.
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

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends a content line folded after RFC 2426: at most 75 octets a line,
// each continuation starting with a blank, and no character split.
void appendFolded(QByteArray &out, QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype room = kLineOctets;
    // A line of exactly 75 octets stays whole. The strict comparison also keeps line[cut] inside
    // the line.
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // Steps back to the first octet of a character: if a two-octet character fills offsets 74
        // and 75, the cut moves from 75 to 74 and the character starts the next line.
        while (cut > start && isUtf8Continuation(line[cut]))
            --cut;
        // Without this, start would not advance and the loop would never end.
        if (cut == start)
            cut = start + room; // no character starts in the line: not UTF-8, cut anywhere
        out.append(line.sliced(start, cut - start));
        out.append("\r\n ", 3);
        start = cut;
        // The blank that opens a continuation takes one of its 75 octets.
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

// Any field but these three reaches Q_UNREACHABLE(), which is undefined behaviour in a release
// build.
const char *vCardHeadOf(Field field)
{
    switch (field) {
    case Field::Phone1:
        return "TEL;TYPE=home,voice";
    case Field::Phone2:
        return "TEL;TYPE=fax";
    case Field::Comments:
        return "NOTE";
    default:
        break; // N holds the name and the surname
    }
    Q_UNREACHABLE();
    return nullptr;
}

bool appendVCardText(QByteArray &out, QByteArrayView cp1252Value) { return appendEscaped(out, cp1252Value); }

void appendFoldedLine(QByteArray &out, QByteArrayView line) { appendFolded(out, line); }

QByteArray formattedNameOf(const EntryRecord &record)
{
    QByteArray shown = trimmedBlanks(record.bytes(Field::Name));
    const QByteArray surname = trimmedBlanks(record.bytes(Field::Surname));
    // The blank is added only between two non-empty parts, so a lone name or surname gets none.
    if (!shown.isEmpty() && !surname.isEmpty())
        shown.append(' ');
    return shown + surname;
}

QByteArray VCardWriter::newUid() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

QList<Field> VCardWriter::appendCard(QByteArray &out, const EntryRecord &record, QByteArrayView uid)
{
    QList<Field> replaced;
    auto escapedInto = [&](QByteArray &line, Field field, QByteArrayView value) {
        if (appendEscaped(line, value) && !replaced.contains(field))
            replaced.append(field);
    };
    auto property = [&](Field field) {
        const QByteArrayView value = record.bytes(field);
        if (value.isEmpty())
            return;
        QByteArray line(vCardHeadOf(field));
        line.append(':');
        escapedInto(line, field, value);
        appendFolded(out, line);
    };

    out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    // N is written even when both parts are empty, as "N:;;;;". Its separators are appended
    // directly, since appendEscaped() would put a backslash before them.
    QByteArray name("N:");
    escapedInto(name, Field::Surname, record.bytes(Field::Surname));
    name.append(';');
    escapedInto(name, Field::Name, record.bytes(Field::Name));
    name.append(";;;");
    appendFolded(out, name);

    QByteArray formatted("FN:");
    appendEscaped(formatted, formattedNameOf(record)); // its fields are reported through N
    appendFolded(out, formatted);

    property(Field::Phone1);
    property(Field::Phone2);
    property(Field::Comments);
    // The uid is written unescaped, so it must hold no line break.
    appendFolded(out, "UID:" + uid.toByteArray());
    out.append("END:VCARD\r\n");
    return replaced;
}

} // namespace telkaro::contacts
