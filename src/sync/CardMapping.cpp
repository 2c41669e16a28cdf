#include "sync/CardMapping.h"

#include "contacts/EntryFitting.h"
#include "contacts/phone/PhoneRewriting.h"
#include "contacts/vcard/CardEntry.h"
#include "contacts/vcard/VCardParser.h"
#include "contacts/vcard/VCardWriter.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace telkaro::sync {

using contacts::appendVCardText;
using contacts::CardEntry;
using contacts::entryFromCard;
using contacts::escapedComponents;
using contacts::fitIntoRecord;
using contacts::formattedNameOf;
using contacts::parseVCards;
using contacts::VCard;
using contacts::vCardHeadOf;
using contacts::VCardParse;
using contacts::VCardWriter;

namespace {

int slot(Field field) { return static_cast<int>(field); }

// The indices of the card's properties in the vCard reader's numbering,
// which leaves out BEGIN, VERSION and END.
QList<int> readerNumbering(const SyncCard &card)
{
    QList<int> indices;
    const QList<SyncCardProperty> &properties = card.properties();
    for (int i = 0; i < properties.size(); ++i) {
        const QString &name = properties[i].name;
        if (name != QLatin1String("BEGIN") && name != QLatin1String("END") && name != QLatin1String("VERSION"))
            indices.append(i);
    }
    return indices;
}

bool isUri(const SyncCardProperty &property) { return property.valueKind == QLatin1String("uri"); }

QByteArray escaped(QByteArrayView cp1252Value)
{
    QByteArray out;
    appendVCardText(out, cp1252Value);
    return out;
}

QByteArray formattedName(const EntryRecord &record) { return escaped(formattedNameOf(record)); }

// N with the entry's family and given names and the card's other components,
// which keep their escapes so that they go back as they were.
QByteArray structuredName(const QString &current, const EntryRecord &record)
{
    QStringList parts = escapedComponents(current);
    while (parts.size() < 5)
        parts.append(QString());
    QByteArray value = escaped(record.bytes(Field::Surname)) + ';' + escaped(record.bytes(Field::Name));
    for (qsizetype i = 2; i < parts.size(); ++i)
        value += ';' + parts[i].toUtf8();
    return value;
}

void setNames(SyncCard &card, const EntryRecord &record)
{
    const int n = card.indexOf(QStringLiteral("N"));
    if (n >= 0)
        card.replace(
            n, SyncCard::property(card.properties()[n].head, structuredName(card.properties()[n].value, record)));
    else
        card.insertBeforeEnd(SyncCard::property("N", structuredName({}, record)));
    const int fn = card.indexOf(QStringLiteral("FN"));
    if (fn >= 0)
        card.replace(fn, SyncCard::property(card.properties()[fn].head, formattedName(record)));
    else
        card.insertBeforeEnd(SyncCard::property("FN", formattedName(record)));
}

// A TEL;VALUE=uri holds an RFC 3966 tel: URI, which has no blanks and no
// national form: +49 30 1234567 is tel:+49301234567.
QByteArray telUri(QByteArrayView cp1252Value, const QString &region)
{
    const QString uri = contacts::PhoneNumbers(region).telUri(cp1252::decode(cp1252Value));
    return uri.isEmpty() ? "tel:" + escaped(cp1252Value) : uri.toUtf8();
}

// Sets, adds or removes the property one field came from.
void setValue(
    SyncCard &card, int index, const QByteArray &newHead, QByteArrayView value, bool telephone, const QString &region)
{
    if (index < 0) {
        if (!value.isEmpty())
            card.insertBeforeEnd(SyncCard::property(newHead, escaped(value)));
        return;
    }
    const SyncCardProperty &current = card.properties()[index];
    if (value.isEmpty())
        card.remove(index);
    else
        card.replace(index,
            SyncCard::property(current.head, telephone && isUri(current) ? telUri(value, region) : escaped(value)));
}

} // namespace

MappedCard mapCard(const SyncCard &card, const PhoneRules &phones)
{
    MappedCard mapped;
    const VCardParse parse = parseVCards(card.bytes());
    if (!parse.cards.isEmpty()) {
        const VCard &read = parse.cards.first();
        const CardEntry entry = entryFromCard(read);
        mapped.texts = entry.texts;
        mapped.notes = entry.notes;
        const QList<int> own = readerNumbering(card);
        for (const Field field : kAllFields) {
            const int source = entry.sources[slot(field)];
            const bool same = source >= 0 && source < own.size()
                && card.properties()[own[source]].name == read.properties[source].name;
            mapped.source[slot(field)] = same ? own[source] : -1;
        }
    }
    contacts::PhoneRewriting(phones.format, phones.region).rewrite(mapped.texts, mapped.notes);
    mapped.record = fitIntoRecord(mapped.texts, mapped.notes);
    return mapped;
}

SyncCard cardWithEntry(const SyncCard &card, const EntryRecord &record, const PhoneRules &phones)
{
    const MappedCard current = mapCard(card, phones);
    auto differs = [&](Field field) { return current.record.bytes(field) != record.bytes(field); };
    SyncCard changed = card;
    // From the last property to the first, so that a removal leaves the
    // other indices as they were.
    std::array<std::pair<Field, const char *>, 3> ordered = {{{Field::Phone1, vCardHeadOf(Field::Phone1)},
        {Field::Phone2, vCardHeadOf(Field::Phone2)}, {Field::Comments, vCardHeadOf(Field::Comments)}}};
    std::sort(ordered.begin(), ordered.end(),
        [&](const auto &a, const auto &b) { return current.source[slot(a.first)] > current.source[slot(b.first)]; });
    for (const auto &[field, head] : ordered) {
        if (differs(field))
            setValue(changed, current.source[slot(field)], head, record.bytes(field), field != Field::Comments,
                phones.region);
    }
    if (differs(Field::Name) || differs(Field::Surname))
        setNames(changed, record);
    return changed;
}

QByteArray newCardBytes(const EntryRecord &record, const QString &uid)
{
    QByteArray card;
    VCardWriter::appendCard(card, record, uid.toUtf8());
    return card;
}

} // namespace telkaro::sync
