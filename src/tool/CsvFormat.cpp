/*
 * Turns records into CSV rows and a whole CSV text back into entry texts. Writing goes field by
 * field through appendField(), which adds quotes only where a value calls for them. Reading
 * decodes the content, lets the header row settle which column holds which field, then takes row
 * after row from a CsvParser, whose position and line number move on with each call. The first
 * error ends the read with a message and no entries.
 */
#include "tool/CsvFormat.h"

#include "tool/Utf8Bytes.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace telkaro::tool {
namespace {

bool needsQuotes(QByteArrayView value)
{
    if (value.isEmpty())
        return false;
    if (value.front() == ' ' || value.back() == ' ')
        return true;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters, so a value with an accented letter would be quoted.
    return std::any_of(value.begin(), value.end(),
        [](char c) { return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void appendField(QByteArray &out, QByteArrayView value)
{
    if (!needsQuotes(value)) {
        appendUtf8(out, value);
        return;
    }
    out.append('"');
    qsizetype start = 0;
    // Each piece ends with the quote it found, and a second quote follows it: for a"b the pieces
    // are a" and b, which gives "a""b" in the output.
    for (qsizetype quote = value.indexOf('"'); quote >= 0; quote = value.indexOf('"', start)) {
        appendUtf8(out, value.sliced(start, quote + 1 - start));
        out.append('"');
        start = quote + 1;
    }
    appendUtf8(out, value.sliced(start));
    out.append('"');
}

// Splits CSV text into rows of fields, after RFC 4180's grammar.
class CsvParser
{
public:
    explicit CsvParser(QStringView text)
        : m_text(text)
    {}

    bool atEnd() const { return m_at >= m_text.size(); }

    // Lines with nothing on them hold no entry; tools often leave one at the end.
    void skipBlankLines()
    {
        while (!atEnd() && isLineBreak(m_text[m_at]))
            endLine(m_text[m_at++]);
    }
    int line() const { return m_line; }
    const QString &error() const { return m_error; }

    // The next row, or nothing on an error (then error() says what).
    std::optional<QStringList> nextRow()
    {
        QStringList fields;
        for (;;) {
            std::optional<QString> field = nextField();
            if (!field)
                return std::nullopt;
            fields.append(*field);
            if (atEnd())
                return fields;
            // nextField() stops without an error only at a comma, a line break or the end, so this
            // is one of the first two. A comma at the very end of the text still opens one more,
            // empty field.
            const QChar separator = m_text[m_at++];
            if (separator == u',')
                continue;
            endLine(separator);
            return fields;
        }
    }

private:
    void endLine(QChar breakChar)
    {
        // The first character of the break is already consumed; taking the LF of a CRLF with it
        // keeps the pair from counting as two lines.
        if (breakChar == u'\r' && !atEnd() && m_text[m_at] == u'\n')
            ++m_at;
        ++m_line;
    }

    static bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

    std::optional<QString> nextField()
    {
        if (!atEnd() && m_text[m_at] == u'"')
            return quotedField();
        const qsizetype start = m_at;
        while (!atEnd() && m_text[m_at] != u',' && !isLineBreak(m_text[m_at])) {
            if (m_text[m_at] == u'"')
                return fail(QStringLiteral("a quote inside a field that does not start with one"));
            ++m_at;
        }
        return m_text.sliced(start, m_at - start).toString();
    }

    std::optional<QString> quotedField()
    {
        // An open quote swallows the text up to its end, so the error goes back to the line where
        // the field began.
        const int startLine = m_line;
        QString value;
        ++m_at;
        for (;;) {
            if (atEnd()) {
                m_line = startLine;
                return fail(QStringLiteral("a quoted field is not closed"));
            }
            const QChar c = m_text[m_at++];
            if (c == u'"') {
                // A quote followed by another stands for one quote in the value; followed by
                // anything else it closes the field.
                if (atEnd() || m_text[m_at] != u'"')
                    break;
                ++m_at;
            } else if (c == u'\n' || (c == u'\r' && (atEnd() || m_text[m_at] != u'\n'))) {
                ++m_line;
            }
            value.append(c);
        }
        if (!atEnd() && m_text[m_at] != u',' && !isLineBreak(m_text[m_at]))
            return fail(QStringLiteral("text after the closing quote of a field"));
        return value;
    }

    std::nullopt_t fail(const QString &what)
    {
        m_error = what;
        return std::nullopt;
    }

    // A view only: the text must outlive the parser.
    QStringView m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

QString lineError(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

// The position of each field's column, from the header row.
std::optional<std::array<int, 5>> columnsOf(const QStringList &header)
{
    // Holds the column of each field, -1 while it has none. Five header cells, all known and all
    // different, leave no -1 on success. With surname,name,phone1,phone2,comments the place of
    // Name gets 1 and that of Surname 0.
    std::array<int, 5> columns;
    columns.fill(-1);
    if (header.size() != int(columns.size()))
        return std::nullopt;
    for (int i = 0; i < header.size(); ++i) {
        const auto field = std::find_if(kAllFields.begin(), kAllFields.end(),
            [&](Field f) { return header[i].trimmed().compare(fieldKey(f), Qt::CaseInsensitive) == 0; });
        if (field == kAllFields.end() || columns[static_cast<int>(*field)] >= 0)
            return std::nullopt;
        columns[static_cast<int>(*field)] = i;
    }
    return columns;
}

} // namespace

QByteArray CsvWriter::header() { return QByteArrayLiteral("name,surname,phone1,phone2,comments\r\n"); }

void CsvWriter::appendRow(QByteArray &out, const EntryRecord &record)
{
    // The comma rule needs Field::Name to come first in kAllFields, and header() has to name the
    // columns in that same order.
    for (const Field field : kAllFields) {
        if (field != Field::Name)
            out.append(',');
        appendField(out, record.bytes(field));
    }
    out.append("\r\n", 2);
}

ReadResult CsvReader::read(const QByteArray &content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() means something only
    // after this line.
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        return ReadResult::invalid(QStringLiteral("the file is not valid UTF-8 text"));
    QStringView rest = text;
    // trimmed() does not strip U+FEFF, so a mark left in front would keep the first column's name
    // from matching.
    if (rest.startsWith(QChar(0xFEFF)))
        rest = rest.sliced(1);
    if (rest.isEmpty())
        return ReadResult::invalid(QStringLiteral("the file is empty, a header row is expected"));

    CsvParser parser(rest);
    const std::optional<QStringList> header = parser.nextRow();
    if (!header)
        return ReadResult::invalid(lineError(parser.line(), parser.error()));
    const std::optional<std::array<int, 5>> columns = columnsOf(*header);
    if (!columns) {
        return ReadResult::invalid(lineError(1,
            QStringLiteral("the header row must name the columns name, surname, phone1, phone2, "
                           "comments (it names: %1)")
                .arg(header->join(QLatin1Char(',')))));
    }

    ReadResult result;
    // An empty line would otherwise be read as a row of one empty field and fail the count below.
    for (parser.skipBlankLines(); !parser.atEnd(); parser.skipBlankLines()) {
        // Taken before the row is read, since line breaks inside quoted fields move the parser's
        // line on.
        const int line = parser.line();
        const std::optional<QStringList> row = parser.nextRow();
        if (!row)
            return ReadResult::invalid(lineError(parser.line(), parser.error()));
        if (row->size() != int(columns->size())) {
            const QString count
                = row->size() == 1 ? QStringLiteral("1 field") : QStringLiteral("%1 fields").arg(row->size());
            return ReadResult::invalid(
                lineError(line, QStringLiteral("%1, but the header row has %2").arg(count).arg(columns->size())));
        }
        EntryTexts entry;
        for (const Field field : kAllFields)
            entry[field] = row->at((*columns)[static_cast<int>(field)]);
        result.entries.push_back(entry);
    }
    return result;
}

} // namespace telkaro::tool
