/*
 * Builds an entry from a card's properties, taken one at a time in card order. add() sends each
 * property to the method for its name and counts it, so that what is kept knows the property it
 * came from. Names, numbers and labels are only collected at first; finish() chooses among them,
 * since a fallback or a label may come after what needs it. entryFromCard() does both steps for a
 * card already in memory.
 */
#include "contacts/vcard/CardEntry.h"

#include "contacts/phone/PhoneNumbers.h"

namespace telkaro::contacts {
namespace {

const QLatin1String kPreferred("pref");

// Apple's own labels come as "_$!<Mobile>!$_", the user's as they are.
QString shownLabel(const VCardProperty &property)
{
    QString label = property.text().trimmed();
    // "_$!<Mobile>!$_" has 14 characters; without the 4 at each end, mid(4, 6) leaves "Mobile".
    if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        return label.mid(4, label.size() - 8);
    return label;
}

PhoneKind kindOf(const QString &types, const QString &label)
{
    const QString words = types + QLatin1Char(' ') + label.toLower();
    // Fax is tested first, so "cell fax" is a fax. The types come in lower case already; only the
    // label has to be lowered.
    if (words.contains(QLatin1String("fax")))
        return PhoneKind::Fax;
    if (words.contains(QLatin1String("cell")) || words.contains(QLatin1String("mobile"))
        || words.contains(QLatin1String("iphone")))
        return PhoneKind::Cell;
    return PhoneKind::Voice;
}

} // namespace

void CardEntryBuilder::add(const VCardProperty &property)
{
    const QString &name = property.name;
    if (name == QLatin1String("TEL"))
        addPhone(property);
    else if (name == QLatin1String("N"))
        addName(property);
    else if (name == QLatin1String("FN"))
        addFormattedName(property);
    else if (name == QLatin1String("ORG"))
        addOrganisation(property);
    else if (name == QLatin1String("NOTE"))
        addNote(property);
    else if (name == QLatin1String("X-ABLABEL"))
        addLabel(property);
    // Properties that are ignored count too, or the sources would no longer be indexes into the
    // card.
    ++m_index;
}

void CardEntryBuilder::addName(const VCardProperty &property)
{
    // Only the first N is read, even if it is blank.
    if (std::exchange(m_hasName, true))
        return;
    const QStringList components = property.components();
    // value() gives an empty string for a component that is not there, so a short N needs no check
    // of its length.
    m_name.family = components.value(0);
    m_name.given = components.value(1);
    m_name.familySource = m_name.givenSource = m_index;
    QStringList unstored;
    const char *what[] = {"additional names", "prefix", "suffix"};
    for (int i = 2; i < 5; ++i) {
        if (!components.value(i).trimmed().isEmpty())
            unstored.append(QStringLiteral("%1 %2").arg(QLatin1String(what[i - 2]), components.value(i).trimmed()));
    }
    if (!unstored.isEmpty())
        m_entry.notes.append(QStringLiteral("name parts not stored: %1").arg(unstored.join(QStringLiteral(", "))));
}

void CardEntryBuilder::addFormattedName(const VCardProperty &property)
{
    if (std::exchange(m_hasFormatted, true))
        return;
    const QString text = property.text();
    // A blank FN leaves the full name empty, so that finish() can turn to ORG, but a later FN is
    // still ignored.
    if (!text.trimmed().isEmpty()) {
        m_name.full = text;
        m_name.fullWhat = QStringLiteral("FN");
        m_name.fullSource = m_index;
    }
}

void CardEntryBuilder::addOrganisation(const VCardProperty &property)
{
    if (std::exchange(m_hasOrganisation, true))
        return;
    m_organisation = property.components().value(0);
    m_organisationSource = m_index;
}

void CardEntryBuilder::addPhone(const VCardProperty &property)
{
    QStringList types = property.types();
    PhoneNumber phone;
    phone.source = m_index;
    phone.number = numberOfTelUri(property.text().trimmed());
    const QString preference = property.parameter(QLatin1String("PREF"));
    // 0 means no preference. A PREF parameter wins over the "pref" type and counts as at least 1,
    // also when it is no number: PREF=50 gives 50, PREF=0 gives 1.
    phone.preference = !preference.isEmpty() ? qMax(1, preference.toInt()) : types.contains(kPreferred) ? 1 : 0;
    types.removeAll(kPreferred);
    // "voice" adds nothing beside another word: "home voice" is labelled "home", while "voice"
    // alone stays.
    if (types.size() > 1)
        types.removeAll(QLatin1String("voice"));
    const QString typeWords = types.join(QLatin1Char(' '));
    const QString group = property.group.toLower();
    const QString label = m_labels.value(group);
    phone.kind = kindOf(typeWords, label);
    phone.label = label.isEmpty() ? typeWords : label;
    const qsizetype at = m_phones.add(phone);
    // The group's label may still come, so the number's position and types are kept for finish()
    // to label it.
    if (!group.isEmpty() && label.isEmpty())
        m_unlabelled.push_back({at, group, typeWords});
}

void CardEntryBuilder::addNote(const VCardProperty &property)
{
    const QString note = property.text();
    if (note.trimmed().isEmpty())
        return;
    // The first note that is not blank keeps its line breaks as the comment; later ones are put on
    // one line each and only reported.
    if (m_entry.texts[Field::Comments].isEmpty()) {
        m_entry.texts[Field::Comments] = note;
        m_entry.sources[static_cast<int>(Field::Comments)] = m_index;
    } else {
        m_moreNotes.add(note.simplified());
    }
}

void CardEntryBuilder::addLabel(const VCardProperty &property)
{
    const QString group = property.group.toLower();
    // The first label of a group wins. Groups are compared in lower case here and in addPhone(),
    // so "Item1" and "item1" are one.
    if (!group.isEmpty() && !m_labels.contains(group))
        m_labels.insert(group, shownLabel(property));
}

CardEntry CardEntryBuilder::finish()
{
    if (m_name.full.trimmed().isEmpty() && m_hasOrganisation) {
        m_name.full = m_organisation;
        m_name.fullWhat = QStringLiteral("ORG");
        m_name.fullSource = m_organisationSource;
    }
    chooseName(m_name, m_entry.texts, m_entry.sources, m_entry.notes);
    // This has to come before chooseInto(), since a late label can change a number's kind: type
    // "home" with the label "Mobile" becomes a cell number.
    for (const Unlabelled &phone : m_unlabelled) {
        if (const QString label = m_labels.value(phone.group); !label.isEmpty())
            m_phones.relabel(phone.at, label, kindOf(phone.types, label));
    }
    m_phones.chooseInto(m_entry.texts, m_entry.sources, m_entry.notes);
    if (m_moreNotes.count() > 0)
        m_entry.notes.append(m_moreNotes.note(QLatin1String("note"), QLatin1String("notes"), QLatin1String(" / ")));
    // The entry is moved out before the builder is reset, which leaves the builder ready for
    // another card, counting from 0 again.
    CardEntry entry = std::move(m_entry);
    *this = CardEntryBuilder();
    return entry;
}

CardEntry entryFromCard(const VCard &card)
{
    CardEntryBuilder builder;
    for (const VCardProperty &property : card.properties)
        builder.add(property);
    return builder.finish();
}

} // namespace telkaro::contacts
