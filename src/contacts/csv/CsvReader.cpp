#include "contacts/csv/CsvReader.h"

#include "contacts/csv/CsvColumns.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringTokenizer>
#include <algorithm>
#include <limits>
#include <optional>

namespace telkaro::contacts {
namespace {

// One row as the parser read it: its first fields and what the rest held.
struct CsvRow
{
    QStringList fields; // as many of the first ones as were asked for
    qsizetype count = 0; // all of them
    qsizetype filled = 0; // one past the last that holds something
};

// Splits CSV text into rows of fields, after RFC 4180's grammar.
class CsvParser
{
public:
    CsvParser(QStringView text, QChar separator)
        : m_text(text)
        , m_separator(separator)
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

    // Reads the next row, keeping no more than `keep` of its fields, each cut
    // to `longest` characters: the rest are only counted, so that a row of
    // millions of separators costs no memory. False on an error (then error()
    // says what).
    bool nextRow(CsvRow &row, qsizetype keep, qsizetype longest = std::numeric_limits<qsizetype>::max())
    {
        row.fields.clear();
        row.count = 0;
        row.filled = 0;
        for (;;) {
            const bool kept = row.count < keep;
            QString field;
            bool filled = false;
            if (!nextField(kept ? &field : nullptr, longest, filled))
                return false;
            if (kept)
                row.fields.append(std::move(field));
            if (filled)
                row.filled = row.count + 1;
            ++row.count;
            if (atEnd())
                return true;
            const QChar separator = m_text[m_at++];
            if (separator == m_separator)
                continue;
            endLine(separator);
            return true;
        }
    }

private:
    void endLine(QChar breakChar)
    {
        if (breakChar == u'\r' && !atEnd() && m_text[m_at] == u'\n')
            ++m_at;
        ++m_line;
    }

    static bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

    // Reads one field into `value`, when there is one to fill; `filled` tells
    // whether the field holds anything.
    bool nextField(QString *value, qsizetype longest, bool &filled)
    {
        if (!atEnd() && m_text[m_at] == u'"')
            return quotedField(value, longest, filled);
        const qsizetype start = m_at;
        while (!atEnd() && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at])) {
            if (m_text[m_at] == u'"')
                return fail(QStringLiteral("a quote inside a field that does not start with one"));
            ++m_at;
        }
        filled = m_at > start;
        if (value)
            *value = m_text.sliced(start, std::min(m_at - start, longest)).toString();
        return true;
    }

    bool quotedField(QString *value, qsizetype longest, bool &filled)
    {
        const int startLine = m_line;
        QString text;
        qsizetype length = 0;
        ++m_at;
        for (;;) {
            if (atEnd()) {
                m_line = startLine;
                return fail(QStringLiteral("a quoted field is not closed"));
            }
            const QChar c = m_text[m_at++];
            if (c == u'"') {
                if (atEnd() || m_text[m_at] != u'"')
                    break;
                ++m_at;
            } else if (c == u'\n' || (c == u'\r' && (atEnd() || m_text[m_at] != u'\n'))) {
                ++m_line;
            }
            if (value && text.size() < longest)
                text.append(c);
            ++length;
        }
        if (!atEnd() && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at]))
            return fail(QStringLiteral("text after the closing quote of a field"));
        filled = length > 0;
        if (value)
            *value = std::move(text);
        return true;
    }

    bool fail(const QString &what)
    {
        m_error = what;
        return false;
    }

    QStringView m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

QString lineError(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

constexpr QChar kSeparators[] = {u',', u';', u'\t'};
constexpr int kRowsBeforeHeader = 20;

// A header row with more columns than this is hostile, not an address
// book's: the columns after these are not read.
constexpr qsizetype kMostColumns = 1000;
// Far longer than any column name that is recognised: rows that might be the
// header row are judged by their labels cut to this.
constexpr qsizetype kLongestLabel = 1000;

// A parser at the header row, past the rows before it.
CsvParser atHeader(QStringView text, const CsvHeader &header)
{
    CsvParser parser(text, header.separator);
    CsvRow skipped;
    for (int row = 0; row < header.rowsBefore; ++row) {
        parser.skipBlankLines();
        parser.nextRow(skipped, 0);
    }
    parser.skipBlankLines();
    return parser;
}

// The header row is the first row, among the first few, that names a column
// for a name, read with the separator that recognises the most columns.
std::optional<CsvHeader> recognisedHeader(QStringView text)
{
    std::optional<CsvHeader> best;
    CsvRow labels;
    for (const QChar separator : kSeparators) {
        CsvParser parser(text, separator);
        for (int row = 0; row < kRowsBeforeHeader && !parser.atEnd(); ++row) {
            parser.skipBlankLines();
            const int line = parser.line();
            if (!parser.nextRow(labels, kMostColumns, kLongestLabel))
                break;
            const CsvColumns columns = columnsFromHeader(labels.fields);
            if (!columns.hasName())
                continue;
            if (!best || columns.recognised() > best->columns.recognised())
                best = CsvHeader{separator, row, line, labels.count, columns};
            break;
        }
    }
    // The columns keep their whole labels, for what is told about them.
    if (best) {
        atHeader(text, *best).nextRow(labels, kMostColumns);
        best->columns = columnsFromHeader(labels.fields);
    }
    return best;
}

// The separator that the first line holds most of, outside quotes.
QChar separatorOfFirstLine(QStringView text)
{
    int counts[3] = {};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        for (int i = 0; i < 3; ++i)
            counts[i] += !quoted && c == kSeparators[i];
    }
    return kSeparators[std::max_element(counts, counts + 3) - counts];
}

std::optional<CsvHeader> givenHeader(QStringView text, const QStringList &roles, QString &error)
{
    CsvHeader header;
    header.separator = separatorOfFirstLine(text);
    CsvParser parser(text, header.separator);
    CsvRow labels;
    if (!parser.nextRow(labels, kMostColumns)) {
        error = lineError(parser.line(), parser.error());
        return std::nullopt;
    }
    header.width = labels.count;
    const std::optional<CsvColumns> columns = columnsFromList(roles, labels.fields, error);
    if (!columns)
        return std::nullopt;
    header.columns = *columns;
    return header;
}

QString firstLine(QStringView text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return (end < 0 ? text : text.first(end)).toString();
}

QString noNameColumn(QStringView text)
{
    return lineError(1,
        QStringLiteral("no column for a name was found (the columns are: %1); "
                       "--columns name,surname,phone1,... gives the mapping by hand")
            .arg(firstLine(text)));
}

// Splits one cell of a phone column: Google puts several numbers of one
// kind into one cell, separated by " ::: ".
void addPhones(PhoneList &phones, const QString &cell, const CsvColumn &column, const QStringList &row, int source)
{
    PhoneNumber phone;
    phone.source = source;
    phone.kind = column.kind;
    phone.label = column.label.trimmed();
    if (column.typeColumn >= 0) {
        QString type = row.value(column.typeColumn).trimmed();
        if (type.startsWith(QLatin1String("* "))) {
            phone.preference = 1;
            type = type.sliced(2);
        }
        const QString lower = type.toLower();
        phone.kind = lower.contains(QLatin1String("fax"))                                      ? PhoneKind::Fax
            : lower.contains(QLatin1String("mobile")) || lower.contains(QLatin1String("cell")) ? PhoneKind::Cell
                                                                                               : PhoneKind::Voice;
        if (!type.isEmpty())
            phone.label = type;
    }
    for (const QStringView number : QStringTokenizer(cell, QLatin1String(" ::: "))) {
        phone.number = number.toString();
        phones.add(phone);
    }
}

ReadEntry entryFromRow(const QStringList &row, const CsvColumns &columns)
{
    ReadEntry entry;
    NameParts parts;
    QString company;
    QString companyWhat;
    PhoneList phones;
    FieldSources sources = kNoSources;
    auto setFirst = [&](Field field, const QString &value) {
        if (entry.texts[field].isEmpty())
            entry.texts[field] = value;
    };
    const qsizetype count = std::min(row.size(), columns.columns.size());
    for (int i = 0; i < count; ++i) {
        const QString &value = row[i];
        if (value.isEmpty())
            continue;
        const CsvColumn &column = columns.columns[i];
        switch (column.role) {
        case ColumnRole::Name:
            if (parts.given.isEmpty())
                parts.given = value;
            break;
        case ColumnRole::Surname:
            if (parts.family.isEmpty())
                parts.family = value;
            break;
        case ColumnRole::FullName:
            if (parts.full.isEmpty()) {
                parts.full = value;
                parts.fullWhat = column.label.trimmed();
            }
            break;
        case ColumnRole::Company:
            if (company.isEmpty()) {
                company = value;
                companyWhat = column.label.trimmed();
            }
            break;
        case ColumnRole::Phone1:
            setFirst(Field::Phone1, value);
            break;
        case ColumnRole::Phone2:
            setFirst(Field::Phone2, value);
            break;
        case ColumnRole::Comments:
            setFirst(Field::Comments, value);
            break;
        case ColumnRole::Phone:
            addPhones(phones, value, column, row, i);
            break;
        case ColumnRole::PhoneType:
        case ColumnRole::Ignored:
            break;
        }
    }
    if (parts.full.trimmed().isEmpty()) {
        parts.full = company;
        parts.fullWhat = companyWhat;
    }
    chooseName(parts, entry.texts, sources, entry.notes);
    if (!phones.isEmpty())
        phones.chooseInto(entry.texts, sources, entry.notes);
    return entry;
}

} // namespace

CsvReader::CsvReader(const QByteArray &content, const FileEncoding &encoding, const QStringList &columns)
{
    bool invalid = false;
    m_text = encoding.encoding.decode(QByteArrayView(content).sliced(encoding.byteOrderMark), &invalid);
    if (m_text.startsWith(QChar(0xFEFF)))
        m_text.remove(0, 1);
    if (m_text.isEmpty()) {
        m_error = QStringLiteral("the file is empty, a header row is expected");
        return;
    }
    const std::optional<CsvHeader> header
        = columns.isEmpty() ? recognisedHeader(m_text) : givenHeader(m_text, columns, m_error);
    if (!header) {
        if (m_error.isEmpty())
            m_error = noNameColumn(m_text);
        return;
    }
    m_header = *header;
    // Every row is read once before any is handed on, so that a file that
    // turns out not to be CSV near its end has had nothing imported.
    if (m_error = readRows(nullptr); !m_error.isEmpty())
        return;

    if (!encoding.note.isEmpty())
        m_notes.append(encoding.note);
    if (invalid)
        m_notes.append(QStringLiteral("bytes that are not %1 were read as U+FFFD").arg(encoding.encoding.name()));
    if (m_header.line > 1)
        m_notes.append(
            QStringLiteral("lines 1 to %1 come before the header row and are not imported").arg(m_header.line - 1));
    if (const QStringList ignored = m_header.columns.ignoredLabels(); !ignored.isEmpty())
        m_notes.append(QStringLiteral("columns not imported: %1").arg(ignored.join(QStringLiteral(", "))));
    if (m_header.width > kMostColumns)
        m_notes.append(QStringLiteral("the header row has %1 columns; those after the first %2 are not imported")
                           .arg(m_header.width)
                           .arg(kMostColumns));
}

void CsvReader::readEntries(ReadSink &sink) const
{
    if (!m_error.isEmpty())
        return;
    for (const QString &note : m_notes)
        sink.note(note);
    readRows(&sink);
}

QString CsvReader::readRows(ReadSink *sink) const
{
    CsvParser parser = atHeader(m_text, m_header);
    CsvRow row;
    parser.nextRow(row, 0);
    // Without a sink the rows are only checked, and no field is kept.
    const qsizetype keep = sink ? m_header.columns.columns.size() : 0;
    const qsizetype width = m_header.width;
    for (parser.skipBlankLines(); !parser.atEnd(); parser.skipBlankLines()) {
        const int line = parser.line();
        if (!parser.nextRow(row, keep))
            return lineError(parser.line(), parser.error());
        if (!sink)
            continue;
        if (row.filled > width) {
            sink->note(lineError(line,
                QStringLiteral("%1 fields, but the header row has %2; the last %3 are not imported")
                    .arg(row.count)
                    .arg(width)
                    .arg(row.count - width)));
        }
        sink->entry(entryFromRow(row.fields, m_header.columns));
    }
    return {};
}

ReadResult CsvReader::read(const QByteArray &content, const FileEncoding &encoding, const QStringList &columns)
{
    return readAll(CsvReader(content, encoding, columns));
}

ReadResult CsvReader::read(const QByteArray &content) { return read(content, *fileEncoding(content), {}); }

} // namespace telkaro::contacts
