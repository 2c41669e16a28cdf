/*
 * Reads and edits ini-style text held in one byte array. Both the lookup and the edit go through
 * locate(), which walks the lines once and returns byte offsets rather than text. value() cuts the
 * entry out at those offsets, while setValue() either replaces that range or inserts new lines.
 * The offsets hold only until the content changes, so each edit locates afresh.
 */
#include "platform/ProfileText.h"

namespace telkaro {
namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// Bytes outside a-z pass unchanged, so names in other alphabets, held as UTF-8, match only byte
// for byte.
char upperAZ(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool equalsFolded(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAZ(a[i]) != upperAZ(b[i]))
            return false;
    }
    return true;
}

// One line of the text: where it starts, where its content ends (before
// CR LF or LF) and where the next line starts.
struct Line
{
    qsizetype begin = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

Line lineAt(QByteArrayView text, qsizetype begin)
{
    const qsizetype newline = text.indexOf('\n', begin);
    // For "a=1\r\nb" from 0 the newline is at 4, so end is 5 and contentEnd drops to 3 to leave
    // out the CR.
    Line line{begin, newline < 0 ? text.size() : newline, newline < 0 ? text.size() : newline + 1};
    if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r')
        --line.contentEnd;
    return line;
}

// "[name]" gives true and the name; anything else gives false.
bool sectionName(QByteArrayView content, QByteArrayView &name)
{
    const QByteArrayView line = content.trimmed();
    const qsizetype close = line.indexOf(']');
    if (!line.startsWith('[') || close < 0)
        return false;
    name = line.sliced(1, close - 1).trimmed();
    return true;
}

// "key=value" gives true and the key; a comment or a line without "=" gives false.
bool entryKey(QByteArrayView content, QByteArrayView &key)
{
    const qsizetype equals = content.indexOf('=');
    if (equals < 0 || content.trimmed().startsWith(';'))
        return false;
    key = content.first(equals).trimmed();
    return true;
}

QString entryValue(QByteArrayView content)
{
    QString value = QString::fromUtf8(content.sliced(content.indexOf('=') + 1)).trimmed();
    // Needs two characters, so a lone quote stays as it is. Trimming came before this, so blanks
    // inside the quotes are kept.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

ProfileText::ProfileText(QByteArray content)
    : m_content(std::move(content))
{}

ProfileText::Location ProfileText::locate(QByteArrayView section, QByteArrayView key) const
{
    const QByteArrayView text(m_content);
    Location where;
    for (qsizetype at = 0; at < text.size();) {
        const Line line = lineAt(text, at);
        at = line.end;
        const QByteArrayView content = text.sliced(line.begin, line.contentEnd - line.begin);
        QByteArrayView name;
        if (sectionName(content, name)) {
            // The next header of any name ends the search, so a later section of the same name is
            // not looked at.
            if (where.sectionFound)
                break;
            // The insertion point starts just below the header, which serves a section without
            // entries.
            if (equalsFolded(name, section))
                where = {true, -1, -1, line.end};
            continue;
        }
        // Blank lines and comments do not move sectionEnd: in "[a]\nx=1\n\n[b]\n" it stays 8, so a
        // new key goes before the blank line.
        if (!where.sectionFound || !entryKey(content, name))
            continue;
        where.sectionEnd = line.end;
        // The first of duplicate keys wins, but the scan goes on to find the section's end.
        if (where.keyBegin < 0 && equalsFolded(name, key)) {
            where.keyBegin = line.begin;
            where.keyEnd = line.contentEnd;
        }
    }
    return where;
}

QString ProfileText::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Location where = locate(section.toUtf8(), key.toUtf8());
    if (where.keyBegin < 0)
        return fallback;
    return entryValue(QByteArrayView(m_content).sliced(where.keyBegin, where.keyEnd - where.keyBegin));
}

void ProfileText::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const Location where = locate(sectionBytes, key.toUtf8());
    // The range stops before the line end, so the line keeps its own LF or CR LF.
    if (where.keyBegin >= 0)
        m_content.replace(where.keyBegin, where.keyEnd - where.keyBegin, entry);
    else if (where.sectionFound)
        insert(where.sectionEnd, entry + kCrLf);
    else
        insert(m_content.size(), '[' + sectionBytes + ']' + kCrLf + entry + kCrLf);
}

void ProfileText::insert(qsizetype at, QByteArrayView lines)
{
    // The line before has no line end only when it is the text's last.
    if (at > 0 && m_content[at - 1] != '\n') {
        m_content.insert(at, kCrLf);
        at += kCrLf.size();
    }
    m_content.insert(at, lines);
}

} // namespace telkaro
