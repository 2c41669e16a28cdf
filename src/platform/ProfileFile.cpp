#include "platform/ProfileFile.h"

#include "platform/FileNames.h"
#include "platform/SafeSave.h"
#include "platform/TextRules.h"

#include <QFile>

namespace telkaro {
namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// "[name]" gives name; anything else gives a null string.
QString sectionName(const QByteArray &content)
{
    const QByteArray line = content.trimmed();
    if (!line.startsWith('[') || !line.contains(']'))
        return {};
    return QString::fromUtf8(line.mid(1, line.indexOf(']') - 1)).trimmed();
}

bool splitEntry(const QByteArray &content, QString &key, QString &value)
{
    const qsizetype equals = content.indexOf('=');
    if (equals < 0 || content.trimmed().startsWith(';'))
        return false;
    key = QString::fromUtf8(content.left(equals)).trimmed();
    value = QString::fromUtf8(content.mid(equals + 1)).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return true;
}

} // namespace

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{}

QList<ProfileFile::Line> ProfileFile::readLines() const
{
    QByteArray data;
    if (files::readAll(m_path, data) != 0)
        return {};
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype newline = data.indexOf('\n', start);
        const qsizetype next = newline < 0 ? data.size() : newline + 1;
        qsizetype contentEnd = newline < 0 ? data.size() : newline;
        if (contentEnd > start && data[contentEnd - 1] == '\r')
            --contentEnd;
        lines.append({data.mid(start, contentEnd - start), data.mid(contentEnd, next - contentEnd)});
        start = next;
    }
    return lines;
}

ProfileFile::Location ProfileFile::locate(const QList<Line> &lines, const QString &section, const QString &key)
{
    Location where;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i].content);
        if (!name.isNull()) {
            if (where.section >= 0)
                break;
            if (text::equalsFolded(name, section))
                where = {i, -1, i + 1};
            continue;
        }
        if (where.section < 0)
            continue;
        QString entryKey, value;
        if (!splitEntry(lines[i].content, entryKey, value))
            continue;
        where.end = i + 1;
        if (where.key < 0 && text::equalsFolded(entryKey, key))
            where.key = i;
    }
    return where;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const QList<Line> lines = readLines();
    const Location where = locate(lines, section, key);
    QString entryKey, value;
    if (where.key < 0 || !splitEntry(lines[where.key].content, entryKey, value))
        return fallback;
    return value;
}

bool ProfileFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    QList<Line> lines = readLines();
    const Location where = locate(lines, section, key);
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    if (where.key >= 0) {
        lines[where.key].content = entry;
    } else if (where.section >= 0) {
        lines.insert(where.end, {entry, kCrLf});
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = kCrLf;
        lines.append({'[' + section.toUtf8() + ']', kCrLf});
        lines.append({entry, kCrLf});
    }
    QByteArray data;
    for (const Line &line : lines)
        data += line.content + line.ending;
    return files::saveAtomically(m_path, data) == 0;
}

} // namespace telkaro
