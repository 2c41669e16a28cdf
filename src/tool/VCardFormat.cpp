#include "tool/VCardFormat.h"

#include "tool/Utf8Bytes.h"

#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace telkaro::tool {
namespace {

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
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start && isUtf8Continuation(line[cut]))
            --cut;
        out.append(line.sliced(start, cut - start));
        out.append("\r\n ", 3);
        start = cut;
        room = kLineOctets - 1;
    }
    out.append(line.sliced(start));
    out.append("\r\n", 2);
}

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

// --- reading ---------------------------------------------------------------

struct ContentLine
{
    int number = 0;
    QString name; // upper case, group removed
    QStringList types; // TYPE values and bare parameters, lower case
    QString valueKind; // the VALUE parameter, lower case
    QString value;
};

QString unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out.append(next == u'n' || next == u'N' ? QChar(u'\n') : next);
        } else {
            out.append(value[i]);
        }
    }
    return out;
}

// Splits at each `separator` that no backslash escapes.
QStringList splitUnescaped(QStringView value, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == separator) {
            parts.append(value.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    parts.append(value.sliced(start).toString());
    return parts;
}

void addParameter(ContentLine &line, QStringView parameter)
{
    const qsizetype equals = parameter.indexOf(u'=');
    if (equals < 0) {
        line.types.append(parameter.toString().toLower()); // vCard 2.1 style: TEL;FAX
        return;
    }
    const QString key = parameter.first(equals).toString().toUpper();
    QString value = parameter.sliced(equals + 1).toString();
    value.remove(QLatin1Char('"'));
    if (key == QLatin1String("TYPE")) {
        for (const QString &type : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            line.types.append(type.toLower());
    } else if (key == QLatin1String("VALUE")) {
        line.valueKind = value.toLower();
    }
}

std::optional<ContentLine> parseContentLine(QStringView text, int number)
{
    // The value starts at the first colon outside a quoted parameter value.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && colon < 0; ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u':' && !quoted)
            colon = i;
    }
    if (colon <= 0)
        return std::nullopt;
    ContentLine line;
    line.number = number;
    line.value = text.sliced(colon + 1).toString();
    const QStringList head = text.first(colon).toString().split(QLatin1Char(';'));
    QString name = head.first();
    name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    if (name.isEmpty())
        return std::nullopt;
    line.name = name;
    for (qsizetype i = 1; i < head.size(); ++i)
        addParameter(line, head[i]);
    return line;
}

// Physical lines joined where a line starting with a blank or a tab continues the one before.
QList<std::pair<int, QString>> unfoldedLines(QStringView text)
{
    QList<std::pair<int, QString>> lines;
    int number = 0;
    for (const QStringView physical : text.split(u'\n')) {
        ++number;
        const QStringView line = physical.endsWith(u'\r') ? physical.chopped(1) : physical;
        if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t')))
            lines.last().second.append(line.sliced(1));
        else
            lines.append({number, line.toString()});
    }
    return lines;
}

QString lineError(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

// Gathers the properties of one card and makes an entry of them.
class CardBuilder
{
public:
    explicit CardBuilder(int beginLine)
        : m_beginLine(beginLine)
    {}

    // Returns an error text, or an empty one.
    QString add(const ContentLine &line)
    {
        if (line.name == QLatin1String("VERSION")) {
            m_version = line.value.trimmed();
            if (m_version != QLatin1String("3.0") && m_version != QLatin1String("4.0"))
                return lineError(
                    line.number, QStringLiteral("vCard version %1 is not supported (3.0 and 4.0 are)").arg(m_version));
        } else if (line.name == QLatin1String("N") && !m_structuredName) {
            m_structuredName = splitUnescaped(line.value, QLatin1Char(';'));
        } else if (line.name == QLatin1String("FN") && !m_formattedName) {
            m_formattedName = unescape(line.value);
        } else if (line.name == QLatin1String("TEL")) {
            addTelephone(line);
        } else if (line.name == QLatin1String("NOTE") && m_entry[Field::Comments].isEmpty()) {
            m_entry[Field::Comments] = unescape(line.value);
        }
        return {};
    }

    // The entry, or nothing with `error` set when the card lacks what it needs.
    std::optional<EntryTexts> finish(int endLine, QString &error)
    {
        if (m_version.isEmpty()) {
            error = lineError(
                endLine, QStringLiteral("the vCard that starts on line %1 has no VERSION").arg(m_beginLine));
            return std::nullopt;
        }
        if (m_structuredName) {
            m_entry[Field::Surname] = unescape(m_structuredName->value(0));
            m_entry[Field::Name] = unescape(m_structuredName->value(1));
        } else if (m_formattedName) {
            const QString full = m_formattedName->trimmed();
            const qsizetype blank = full.lastIndexOf(QLatin1Char(' '));
            m_entry[Field::Name] = blank < 0 ? full : full.first(blank).trimmed();
            m_entry[Field::Surname] = blank < 0 ? QString() : full.sliced(blank + 1);
        } else {
            error = lineError(
                endLine, QStringLiteral("the vCard that starts on line %1 has neither N nor FN").arg(m_beginLine));
            return std::nullopt;
        }
        return m_entry;
    }

private:
    void addTelephone(const ContentLine &line)
    {
        const Field field = line.types.contains(QLatin1String("fax")) ? Field::Phone2 : Field::Phone1;
        if (!m_entry[field].isEmpty())
            return;
        QString number = unescape(line.value);
        if (line.valueKind == QLatin1String("uri") && number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            number = number.sliced(4);
        m_entry[field] = number;
    }

    int m_beginLine;
    QString m_version;
    std::optional<QStringList> m_structuredName;
    std::optional<QString> m_formattedName;
    EntryTexts m_entry;
};

bool isDelimiter(const ContentLine &line, QLatin1String name)
{
    return line.name == name && line.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<Field> VCardWriter::appendCard(QByteArray &out, const EntryRecord &record)
{
    QList<Field> replaced;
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
    name.append(';');
    escapedInto(name, Field::Name, record.bytes(Field::Name));
    name.append(";;;");
    appendFolded(out, name);

    QByteArray shown = trimmedBlanks(record.bytes(Field::Name));
    const QByteArray surname = trimmedBlanks(record.bytes(Field::Surname));
    if (!shown.isEmpty() && !surname.isEmpty())
        shown.append(' ');
    shown.append(surname);
    QByteArray formatted("FN:");
    appendEscaped(formatted, shown); // its fields are reported through N
    appendFolded(out, formatted);

    property("TEL;TYPE=voice:", Field::Phone1);
    property("TEL;TYPE=fax:", Field::Phone2);
    property("NOTE:", Field::Comments);
    out.append("END:VCARD\r\n");
    return replaced;
}

ReadResult VCardReader::read(const QByteArray &content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(content);
    if (decoder.hasError())
        return ReadResult::invalid(QStringLiteral("the file is not valid UTF-8 text"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    ReadResult result;
    std::optional<CardBuilder> card;
    for (const auto &[number, lineText] : unfoldedLines(text)) {
        if (lineText.trimmed().isEmpty())
            continue;
        const std::optional<ContentLine> line = parseContentLine(lineText, number);
        if (!line)
            return ReadResult::invalid(lineError(number, QStringLiteral("not a vCard content line (NAME:value)")));
        if (isDelimiter(*line, QLatin1String("BEGIN"))) {
            if (card)
                return ReadResult::invalid(
                    lineError(number, QStringLiteral("BEGIN:VCARD inside a vCard that has not ended")));
            card.emplace(number);
        } else if (!card) {
            return ReadResult::invalid(
                lineError(number, QStringLiteral("%1 outside a vCard (BEGIN:VCARD expected)").arg(line->name)));
        } else if (isDelimiter(*line, QLatin1String("END"))) {
            QString error;
            const std::optional<EntryTexts> entry = card->finish(number, error);
            if (!entry)
                return ReadResult::invalid(error);
            result.entries.push_back(*entry);
            card.reset();
        } else if (const QString error = card->add(*line); !error.isEmpty()) {
            return ReadResult::invalid(error);
        }
    }
    if (card)
        return ReadResult::invalid(QStringLiteral("the last vCard has no END:VCARD"));
    if (result.entries.empty())
        return ReadResult::invalid(QStringLiteral("the file holds no vCard"));
    return result;
}

} // namespace telkaro::tool
