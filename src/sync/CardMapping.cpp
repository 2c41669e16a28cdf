#include "sync/CardMapping.h"

#include "contacts/EntryFitting.h"
#include "contacts/phone/PhoneRewriting.h"
#include "contacts/vcard/CardEntry.h"
#include "contacts/vcard/VCardWriter.h"
#include "platform/Cp1252.h"

#include <cstring>

namespace telkaro::sync {

using contacts::appendVCardText;
using contacts::CardEntry;
using contacts::entryFromCard;
using contacts::escapedComponents;
using contacts::fitIntoRecord;
using contacts::vCardHeadOf;
using contacts::VCardWriter;

namespace {

int slot(Field field) { return static_cast<int>(field); }

QByteArray escaped(QByteArrayView cp1252Value)
{
    QByteArray out;
    appendVCardText(out, cp1252Value);
    return out;
}

// A text the card gave, escaped again to go back into it.
QByteArray escapedText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',')
            out.append('\\').append(QString(c).toUtf8());
        else if (c == u'\n')
            out.append("\\n");
        else
            out.append(QString(c).toUtf8());
    }
    return out;
}

// The two names of the card once the entry's changes are in: a changed one
// as the entry holds it, the other as the card spells it.
class NameChange
{
public:
    NameChange(const SyncCard &card, const MappedCard &current, const EntryRecord &record)
        : m_card(card)
        , m_current(current)
        , m_record(record)
    {}

    bool changed(Field field) const { return m_current.record.bytes(field) != m_record.bytes(field); }
    bool any() const { return changed(Field::Name) || changed(Field::Surname); }

    QString text(Field field) const
    {
        return changed(field) ? cp1252::decode(m_record.bytes(field)) : m_current.texts[field];
    }

    // N's first two components; the card's own when N gave that field and it stayed.
    QByteArray structuredName(int n) const
    {
        QStringList parts = n < 0 ? QStringList() : escapedComponents(m_card.card().properties[n].value);
        while (parts.size() < 5)
            parts.append(QString());
        QByteArray value = component(n, Field::Surname, parts[0]) + ';' + component(n, Field::Name, parts[1]);
        for (qsizetype i = 2; i < parts.size(); ++i)
            value += ';' + parts[i].toUtf8();
        return value;
    }

    // FN with the old spelling of each changed name replaced by the new one;
    // made anew from the two names when it does not hold the old spelling.
    QByteArray formattedName(int fn) const
    {
        if (fn < 0)
            return joined();
        QString shown = m_card.card().properties[fn].text();
        const QString oldGiven = m_current.texts[Field::Name].trimmed();
        const QString oldFamily = m_current.texts[Field::Surname].trimmed();
        const qsizetype given = changed(Field::Name) ? position(shown, oldGiven, false) : -2;
        const qsizetype family = changed(Field::Surname) ? position(shown, oldFamily, true) : -2;
        if (given == -1 || family == -1 || (given >= 0 && family >= 0 && overlap(given, oldGiven, family, oldFamily)))
            return joined();
        // The later one first, so that the earlier keeps its place.
        if (family > given) {
            shown.replace(family, oldFamily.size(), text(Field::Surname).trimmed());
            if (given >= 0)
                shown.replace(given, oldGiven.size(), text(Field::Name).trimmed());
        } else {
            shown.replace(given, oldGiven.size(), text(Field::Name).trimmed());
            if (family >= 0)
                shown.replace(family, oldFamily.size(), text(Field::Surname).trimmed());
        }
        return escapedText(shown);
    }

private:
    QByteArray component(int n, Field field, const QString &cardPart) const
    {
        const bool fromN = n >= 0 && m_current.source[slot(field)] == n;
        if (fromN && !changed(field))
            return cardPart.toUtf8();
        return changed(field) ? escaped(m_record.bytes(field)) : escapedText(text(field));
    }

    static qsizetype position(const QString &shown, const QString &old, bool last)
    {
        if (old.isEmpty())
            return -1;
        return last ? shown.lastIndexOf(old) : shown.indexOf(old);
    }

    static bool overlap(qsizetype a, const QString &first, qsizetype b, const QString &second)
    {
        return a < b + second.size() && b < a + first.size();
    }

    QByteArray joined() const
    {
        const QString given = text(Field::Name).trimmed();
        const QString family = text(Field::Surname).trimmed();
        return escapedText(given.isEmpty() || family.isEmpty() ? given + family : given + u' ' + family);
    }

    const SyncCard &m_card;
    const MappedCard &m_current;
    const EntryRecord &m_record;
};

void setNames(CardEdit &edit, const SyncCard &card, const NameChange &names)
{
    const int n = card.indexOf(QLatin1String("N"));
    if (n >= 0)
        edit.replace(n, card.head(n), names.structuredName(n));
    else
        edit.add("N", names.structuredName(-1));
    const int fn = card.indexOf(QLatin1String("FN"));
    if (fn >= 0)
        edit.replace(fn, card.head(fn), names.formattedName(fn));
    else
        edit.add("FN", names.formattedName(-1));
}

bool isUri(const SyncCard &card, int index)
{
    return card.card()
               .properties[index]
               .parameter(QLatin1String("VALUE"))
               .compare(QLatin1String("uri"), Qt::CaseInsensitive)
        == 0;
}

// The head with its VALUE parameter's value replaced: "TEL;VALUE=uri;TYPE=home"
// -> "TEL;VALUE=text;TYPE=home".
QByteArray withValueType(const QByteArray &head, QByteArrayView type)
{
    const qsizetype parameter = head.toLower().indexOf(";value=");
    if (parameter < 0)
        return head;
    const qsizetype start = parameter + qsizetype(std::strlen(";value="));
    qsizetype end = head.indexOf(';', start);
    if (end < 0)
        end = head.size();
    return head.first(start) + type.toByteArray() + head.sliced(end);
}

// A TEL;VALUE=uri holds an RFC 3966 tel: URI, which has no blanks and no
// national form: +49 30 1234567 is tel:+49301234567. A text with no number
// to dial ("see comments") is no URI: it becomes a TEL of text, which a
// vCard 4.0 allows, rather than a tel: URI no phone could dial.
void setTelephoneUri(CardEdit &edit, const SyncCard &card, int index, QByteArrayView cp1252Value, const QString &region)
{
    const QString uri = contacts::PhoneNumbers(region).telUri(cp1252::decode(cp1252Value));
    if (uri.isEmpty())
        edit.replace(index, withValueType(card.head(index), "text"), escaped(cp1252Value));
    else
        edit.replace(index, card.head(index), uri.toUtf8());
}

// Sets, adds or removes the property one field came from.
void setValue(CardEdit &edit, const SyncCard &card, int index, const QByteArray &newHead, QByteArrayView value,
    bool telephone, const QString &region)
{
    if (index < 0) {
        if (!value.isEmpty())
            edit.add(newHead, escaped(value));
    } else if (value.isEmpty()) {
        edit.remove(index);
    } else if (telephone && isUri(card, index)) {
        setTelephoneUri(edit, card, index, value, region);
    } else {
        edit.replace(index, card.head(index), escaped(value));
    }
}

} // namespace

MappedCard mapCard(const SyncCard &card, const PhoneRules &phones)
{
    MappedCard mapped;
    const CardEntry entry = entryFromCard(card.card());
    mapped.texts = entry.texts;
    mapped.notes = entry.notes;
    mapped.source = entry.sources;
    contacts::PhoneRewriting(phones.format, phones.region).rewrite(mapped.texts, mapped.notes);
    mapped.record = fitIntoRecord(mapped.texts, mapped.notes);
    return mapped;
}

QByteArray cardWithEntry(const SyncCard &card, const EntryRecord &record, const PhoneRules &phones)
{
    const MappedCard current = mapCard(card, phones);
    auto differs = [&](Field field) { return current.record.bytes(field) != record.bytes(field); };
    CardEdit edit(card);
    const std::array<std::pair<Field, const char *>, 3> values = {{{Field::Phone1, vCardHeadOf(Field::Phone1)},
        {Field::Phone2, vCardHeadOf(Field::Phone2)}, {Field::Comments, vCardHeadOf(Field::Comments)}}};
    for (const auto &[field, head] : values) {
        if (differs(field))
            setValue(edit, card, current.source[slot(field)], head, record.bytes(field), field != Field::Comments,
                phones.region);
    }
    const NameChange names(card, current, record);
    if (names.any())
        setNames(edit, card, names);
    return edit.bytes();
}

QByteArray newCardBytes(const EntryRecord &record, const QString &uid)
{
    QByteArray card;
    VCardWriter::appendCard(card, record, uid.toUtf8());
    return card;
}

} // namespace telkaro::sync
