/*
 * Maps a vCard to the five fields of an entry and back. mapCard() takes the texts, notes in source
 * the index of the property each came from, and fits them into a record. cardWithEntry() maps the
 * card again and compares the fitted bytes with the wanted record, so a value that only the
 * fitting altered does not count as a change and stays whole in the card. The indices in source
 * belong to the card as it was mapped, which dictates the order of the changes.
 */
#include "tool/CardMapping.h"

#include "tool/EntryFitting.h"
#include "tool/VCardFormat.h"

#include <algorithm>

namespace telkaro::tool {
namespace {

bool isUri(const CardProperty &property) { return property.valueKind == QLatin1String("uri"); }

QString telephoneNumber(const CardProperty &property)
{
    QString number = unescapeVCardText(property.value);
    // Only a value of the kind "uri" loses the prefix: tel:123 gives 123. setValue() puts it back.
    if (isUri(property) && number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.sliced(4);
    return number;
}

int slot(Field field) { return static_cast<int>(field); }

void takeNames(const Card &card, MappedCard &entry)
{
    const QList<CardProperty> &properties = card.properties();
    const int n = card.indexOf(QStringLiteral("N"));
    if (n >= 0) {
        const QStringList parts = splitVCardValue(properties[n].value, QLatin1Char(';'));
        // Unescaped only after the split, since a plain semicolon within a name would look like a
        // separator. value() gives an empty string for a component that is not there.
        entry.texts[Field::Surname] = unescapeVCardText(parts.value(0));
        entry.texts[Field::Name] = unescapeVCardText(parts.value(1));
        entry.source[slot(Field::Name)] = entry.source[slot(Field::Surname)] = n;
        return;
    }
    const int fn = card.indexOf(QStringLiteral("FN"));
    const QString full = unescapeVCardText(properties[fn].value).trimmed();
    // The last blank divides the name: "Mary Ann Smith" gives "Mary Ann" and "Smith". A single
    // word becomes the name and leaves the surname empty.
    const qsizetype blank = full.lastIndexOf(QLatin1Char(' '));
    entry.texts[Field::Name] = blank < 0 ? full : full.first(blank).trimmed();
    entry.texts[Field::Surname] = blank < 0 ? QString() : full.sliced(blank + 1);
    entry.source[slot(Field::Name)] = entry.source[slot(Field::Surname)] = fn;
}

QByteArray escaped(QByteArrayView cp1252Value)
{
    QByteArray out;
    appendVCardText(out, cp1252Value);
    return out;
}

// Without the bytes 0-32 at either end, as export writes FN.
QByteArray trimmedBlanks(QByteArrayView value)
{
    // Compared as unsigned, since bytes from 0x80 on can be negative as char and would be cut off
    // as blanks.
    while (!value.isEmpty() && static_cast<unsigned char>(value.front()) <= 32)
        value = value.sliced(1);
    while (!value.isEmpty() && static_cast<unsigned char>(value.back()) <= 32)
        value.chop(1);
    return value.toByteArray();
}

QByteArray formattedName(const EntryRecord &record)
{
    QByteArray shown = trimmedBlanks(record.bytes(Field::Name));
    const QByteArray surname = trimmedBlanks(record.bytes(Field::Surname));
    // With only one of the two names there is no blank to write.
    if (!shown.isEmpty() && !surname.isEmpty())
        shown.append(' ');
    return escaped(shown + surname);
}

// N with the entry's family and given names and the card's other components.
QByteArray structuredName(const CardProperty &current, const EntryRecord &record)
{
    QStringList parts = splitVCardValue(current.value, QLatin1Char(';'));
    // Filled up to the five components of N, so an empty property gives "Surname;Name;;;".
    while (parts.size() < 5)
        parts.append(QString());
    QByteArray value = escaped(record.bytes(Field::Surname)) + ';' + escaped(record.bytes(Field::Name));
    // These parts were never unescaped, so they go back without escaping; doing it here would
    // double their backslashes.
    for (qsizetype i = 2; i < parts.size(); ++i)
        value += ';' + parts[i].toUtf8();
    return value;
}

void setNames(Card &card, const EntryRecord &record)
{
    const int n = card.indexOf(QStringLiteral("N"));
    if (n >= 0)
        card.replace(n, Card::property(card.properties()[n].head, structuredName(card.properties()[n], record)));
    else
        card.insertBeforeEnd(Card::property("N", structuredName({}, record)));
    const int fn = card.indexOf(QStringLiteral("FN"));
    if (fn >= 0)
        card.replace(fn, Card::property(card.properties()[fn].head, formattedName(record)));
    else
        card.insertBeforeEnd(Card::property("FN", formattedName(record)));
}

// Sets, adds or removes the property one field came from.
void setValue(Card &card, int index, const QByteArray &newHead, const QByteArray &value, bool telephone)
{
    if (index < 0) {
        if (!value.isEmpty())
            card.insertBeforeEnd(Card::property(newHead, value));
        return;
    }
    const CardProperty &current = card.properties()[index];
    if (value.isEmpty())
        card.remove(index);
    else
        card.replace(index, Card::property(current.head, (telephone && isUri(current) ? "tel:" : "") + value));
}

} // namespace

MappedCard mapCard(const Card &card)
{
    MappedCard entry;
    takeNames(card, entry);
    const QList<CardProperty> &properties = card.properties();
    for (int i = 0; i < properties.size(); ++i) {
        const CardProperty &property = properties[i];
        if (property.name == QLatin1String("TEL")) {
            // Any number not marked as fax counts as Phone1. The first of each kind is taken, and
            // later ones stay in the card only.
            const Field field = property.types.contains(QLatin1String("fax")) ? Field::Phone2 : Field::Phone1;
            if (entry.source[slot(field)] < 0) {
                entry.texts[field] = telephoneNumber(property);
                entry.source[slot(field)] = i;
            }
        } else if (property.name == QLatin1String("NOTE") && entry.source[slot(Field::Comments)] < 0) {
            entry.texts[Field::Comments] = unescapeVCardText(property.value);
            entry.source[slot(Field::Comments)] = i;
        }
    }
    entry.record = fitIntoRecord(entry.texts, entry.notes);
    return entry;
}

Card cardWithEntry(const Card &card, const EntryRecord &record)
{
    const MappedCard current = mapCard(card);
    auto differs = [&](Field field) { return current.record.bytes(field) != record.bytes(field); };
    Card changed = card;
    // From the last property to the first, so that a removal leaves the
    // other indices as they were.
    std::array<std::pair<Field, const char *>, 3> ordered
        = {{{Field::Phone1, "TEL;TYPE=voice"}, {Field::Phone2, "TEL;TYPE=fax"}, {Field::Comments, "NOTE"}}};
    // With Phone1 from property 4, Comments from 7 and no Phone2, the order is 7, 4, -1. Fields
    // without a property come last, so additions follow all removals.
    std::sort(ordered.begin(), ordered.end(),
        [&](const auto &a, const auto &b) { return current.source[slot(a.first)] > current.source[slot(b.first)]; });
    for (const auto &[field, head] : ordered) {
        if (differs(field))
            setValue(
                changed, current.source[slot(field)], head, escaped(record.bytes(field)), field != Field::Comments);
    }
    // N holds both names, so a change in either rewrites it. setNames() looks up its properties in
    // the changed card and does not depend on the earlier indices.
    if (differs(Field::Name) || differs(Field::Surname))
        setNames(changed, record);
    return changed;
}

QByteArray newCardBytes(const EntryRecord &record, const QString &uid)
{
    QByteArray card;
    VCardWriter::appendCard(card, record);
    QByteArray line("UID:");
    line += uid.toUtf8();
    QByteArray folded;
    appendFoldedLine(folded, line);
    // The UID goes in before the closing line, so appendCard() must end with exactly these 11
    // bytes. sizeof also counts the terminating null, hence the - 1.
    card.insert(card.size() - qsizetype(sizeof("END:VCARD\r\n") - 1), folded);
    return card;
}

} // namespace telkaro::tool
