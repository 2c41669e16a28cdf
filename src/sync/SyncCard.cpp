#include "sync/SyncCard.h"

#include "contacts/vcard/VCardParser.h"
#include "contacts/vcard/VCardWriter.h"

#include <QStringList>

namespace telkaro::sync {

using contacts::appendFoldedLine;
using contacts::vCardHeadEnd;

namespace {

void addParameter(SyncCardProperty &property, const QString &parameter)
{
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    if (equals > 0 && parameter.first(equals).compare(QLatin1String("VALUE"), Qt::CaseInsensitive) == 0)
        property.valueKind = parameter.sliced(equals + 1).remove(QLatin1Char('"')).toLower();
}

// Fills the parsed parts of a property from its unfolded line; false when
// the line is no content line.
bool describe(SyncCardProperty &property, const QByteArray &unfolded)
{
    const qsizetype colon = vCardHeadEnd(unfolded);
    if (colon <= 0)
        return false;
    property.head = unfolded.first(colon);
    property.value = QString::fromUtf8(unfolded.sliced(colon + 1));
    const QStringList head = QString::fromUtf8(property.head).split(QLatin1Char(';'));
    const QString &name = head.first();
    property.name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    for (qsizetype i = 1; i < head.size(); ++i)
        addParameter(property, head[i]);
    return !property.name.isEmpty();
}

QByteArray withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line.toByteArray();
}

bool isDelimiter(const SyncCardProperty &property, QLatin1String name)
{
    return property.name == name && property.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

// Splits the text into properties: a line that starts with a blank or a tab
// continues the one before, and blank lines go with the property before them.
QString splitProperties(const QByteArray &text, QList<SyncCardProperty> &properties)
{
    QList<QByteArray> unfolded;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView physical(text.constData() + start, end - start);
        start = end;
        const QByteArray line = withoutLineEnd(physical);
        const bool continues = line.startsWith(' ') || line.startsWith('\t');
        if (!properties.isEmpty() && (continues || line.trimmed().isEmpty())) {
            properties.last().raw.append(physical);
            if (continues)
                unfolded.last().append(line.sliced(1));
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        SyncCardProperty property;
        property.raw = physical.toByteArray();
        properties.append(property);
        unfolded.append(line);
    }
    for (qsizetype i = 0; i < properties.size(); ++i) {
        if (!describe(properties[i], unfolded[i]))
            return QStringLiteral("property %1 is not a vCard content line (NAME:value)").arg(i + 1);
    }
    return {};
}

QString checkShape(const QList<SyncCardProperty> &properties)
{
    if (properties.isEmpty() || !isDelimiter(properties.first(), QLatin1String("BEGIN")))
        return QStringLiteral("the file does not start with BEGIN:VCARD");
    for (qsizetype i = 1; i < properties.size(); ++i) {
        if (isDelimiter(properties[i], QLatin1String("END")))
            return i + 1 == properties.size() ? QString() : QStringLiteral("the file holds more than one vCard");
        if (isDelimiter(properties[i], QLatin1String("BEGIN")))
            return QStringLiteral("BEGIN:VCARD inside a vCard that has not ended");
    }
    return QStringLiteral("the vCard has no END:VCARD");
}

QString checkContent(const SyncCard &card)
{
    const int version = card.indexOf(QStringLiteral("VERSION"));
    const QString number = version < 0 ? QString() : card.properties()[version].value.trimmed();
    if (number.isEmpty())
        return QStringLiteral("the vCard has no VERSION");
    if (number != QLatin1String("3.0") && number != QLatin1String("4.0"))
        return QStringLiteral("vCard version %1 is not supported (3.0 and 4.0 are)").arg(number);
    if (card.indexOf(QStringLiteral("N")) < 0 && card.indexOf(QStringLiteral("FN")) < 0)
        return QStringLiteral("the vCard has neither N nor FN");
    return {};
}

} // namespace

std::optional<SyncCard> SyncCard::parse(const QByteArray &content, QString &error)
{
    if (!content.isValidUtf8()) {
        error = QStringLiteral("the file is not valid UTF-8 text");
        return std::nullopt;
    }
    SyncCard card;
    error = splitProperties(content.startsWith("\xEF\xBB\xBF") ? content.sliced(3) : content, card.m_properties);
    if (error.isEmpty())
        error = checkShape(card.m_properties);
    if (error.isEmpty())
        error = checkContent(card);
    if (!error.isEmpty())
        return std::nullopt;
    return card;
}

QByteArray SyncCard::bytes() const
{
    QByteArray out;
    for (const SyncCardProperty &property : m_properties)
        out.append(property.raw);
    if (!out.endsWith('\n'))
        out.append("\r\n");
    return out;
}

int SyncCard::indexOf(const QString &name) const
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i].name == name)
            return i;
    }
    return -1;
}

QString SyncCard::uid() const
{
    const int index = indexOf(QStringLiteral("UID"));
    return index < 0 ? QString() : m_properties[index].value.trimmed();
}

SyncCardProperty SyncCard::property(const QByteArray &head, const QByteArray &value)
{
    SyncCardProperty made;
    const QByteArray line = head + ':' + value;
    appendFoldedLine(made.raw, line);
    describe(made, line);
    return made;
}

void SyncCard::replace(int index, const SyncCardProperty &property) { m_properties[index] = property; }

void SyncCard::remove(int index) { m_properties.removeAt(index); }

void SyncCard::insertBeforeEnd(const SyncCardProperty &property)
{
    m_properties.insert(m_properties.size() - 1, property);
}

} // namespace telkaro::sync
