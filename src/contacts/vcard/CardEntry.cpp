#include "contacts/vcard/CardEntry.h"

namespace telkaro::contacts {
namespace {

const QLatin1String kPreferred("pref");

// Apple's label of a grouped property, "_$!<Mobile>!$_" or the user's own.
QString groupLabel(const VCard &card, const QString &group)
{
    if (group.isEmpty())
        return {};
    for (const VCardProperty &property : card.properties) {
        if (property.name == QLatin1String("X-ABLABEL") && property.group.compare(group, Qt::CaseInsensitive) == 0) {
            QString label = property.text();
            if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
                label = label.mid(4, label.size() - 8);
            return label;
        }
    }
    return {};
}

PhoneKind kindOf(const QStringList &types, const QString &label)
{
    const QString words = types.join(QLatin1Char(' ')) + QLatin1Char(' ') + label.toLower();
    if (words.contains(QLatin1String("fax")))
        return PhoneKind::Fax;
    if (words.contains(QLatin1String("cell")) || words.contains(QLatin1String("mobile"))
        || words.contains(QLatin1String("iphone")))
        return PhoneKind::Cell;
    return PhoneKind::Voice;
}

PhoneNumber phoneOf(const VCard &card, int index)
{
    const VCardProperty &property = card.properties[index];
    QStringList types = property.types();
    PhoneNumber phone;
    phone.source = index;
    phone.number = property.text().trimmed();
    if (phone.number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        phone.number = phone.number.sliced(4);
    const QString preference = property.parameter(QLatin1String("PREF"));
    phone.preference = !preference.isEmpty() ? qMax(1, preference.toInt()) : types.contains(kPreferred) ? 1 : 0;
    types.removeAll(kPreferred);
    if (types.size() > 1)
        types.removeAll(QLatin1String("voice"));
    const QString label = groupLabel(card, property.group);
    phone.kind = kindOf(types, label);
    phone.label = label.isEmpty() ? types.join(QLatin1Char(' ')) : label;
    return phone;
}

void chooseCardName(const VCard &card, CardEntry &entry)
{
    NameParts parts;
    if (const QList<int> n = card.indexesOf(QLatin1String("N")); !n.isEmpty()) {
        const QStringList components = card.properties[n.first()].components();
        parts.family = components.value(0);
        parts.given = components.value(1);
        parts.familySource = parts.givenSource = n.first();
        QStringList unstored;
        const char *what[] = {"additional names", "prefix", "suffix"};
        for (int i = 2; i < 5; ++i) {
            if (!components.value(i).trimmed().isEmpty())
                unstored.append(QStringLiteral("%1 %2").arg(QLatin1String(what[i - 2]), components.value(i).trimmed()));
        }
        if (!unstored.isEmpty())
            entry.notes.append(QStringLiteral("name parts not stored: %1").arg(unstored.join(QStringLiteral(", "))));
    }
    const QList<int> fn = card.indexesOf(QLatin1String("FN"));
    const QList<int> org = card.indexesOf(QLatin1String("ORG"));
    if (!fn.isEmpty() && !card.properties[fn.first()].text().trimmed().isEmpty()) {
        parts.full = card.properties[fn.first()].text();
        parts.fullWhat = QStringLiteral("FN");
        parts.fullSource = fn.first();
    } else if (!org.isEmpty()) {
        parts.full = card.properties[org.first()].components().value(0);
        parts.fullWhat = QStringLiteral("ORG");
        parts.fullSource = org.first();
    }
    chooseName(parts, entry.texts, entry.sources, entry.notes);
}

void chooseNote(const VCard &card, CardEntry &entry)
{
    QStringList more;
    for (const int index : card.indexesOf(QLatin1String("NOTE"))) {
        const QString note = card.properties[index].text();
        if (note.trimmed().isEmpty())
            continue;
        if (entry.texts[Field::Comments].isEmpty()) {
            entry.texts[Field::Comments] = note;
            entry.sources[static_cast<int>(Field::Comments)] = index;
        } else {
            more.append(note.simplified());
        }
    }
    if (!more.isEmpty())
        entry.notes.append(QStringLiteral("%1 more %2 not stored: %3")
                               .arg(more.size())
                               .arg(QLatin1String(more.size() == 1 ? "note" : "notes"))
                               .arg(more.join(QStringLiteral(" / "))));
}

} // namespace

CardEntry entryFromCard(const VCard &card)
{
    CardEntry entry;
    chooseCardName(card, entry);
    QList<PhoneNumber> phones;
    for (const int index : card.indexesOf(QLatin1String("TEL")))
        phones.append(phoneOf(card, index));
    choosePhones(phones, entry.texts, entry.sources, entry.notes);
    chooseNote(card, entry);
    return entry;
}

} // namespace telkaro::contacts
