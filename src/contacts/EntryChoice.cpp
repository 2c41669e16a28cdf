/*
 * Picks from the phone numbers and name parts of one address-book entry the few that its fields
 * can hold, and notes what was left out or derived. The caller adds the numbers, relabels one if
 * needed by the place that add returned, then calls chooseInto, which drops repeats, sorts by
 * rank, fills the empty fields and hands the rest to a Leftovers. Names are chosen in one call
 * without such state.
 */
#include "contacts/EntryChoice.h"

#include <algorithm>

namespace telkaro::contacts {
namespace {

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

// The count rises past the limit while the names stop there: after 103 calls, note names the first
// 100 and ends with "and 3 more".
void Leftovers::add(const QString &described)
{
    if (m_count++ < kNamed)
        m_named.append(described);
}

QString Leftovers::note(QLatin1String one, QLatin1String many, QLatin1String separator) const
{
    // The names go in last, so that a %1 inside a label or number is not taken for a placeholder.
    QString note = QStringLiteral("%1 more %2 not stored: %3")
                       .arg(m_count)
                       .arg(m_count == 1 ? one : many)
                       .arg(m_named.join(separator));
    if (m_count > m_named.size())
        note += QStringLiteral(" and %1 more").arg(m_count - m_named.size());
    return note;
}

qsizetype PhoneList::add(const PhoneNumber &phone)
{
    const QString number = phone.number.trimmed();
    // The start is the length of the joined text before the number is appended, so this must come
    // first. A blank number is kept too, to give the caller a place; distinct drops it.
    m_phones.push_back(
        {m_numbers.size(), int(number.size()), labelId(phone.label), phone.preference, phone.source, phone.kind});
    m_numbers.append(number);
    return qsizetype(m_phones.size()) - 1;
}

void PhoneList::relabel(qsizetype at, const QString &label, PhoneKind kind)
{
    m_phones[at].label = labelId(label);
    m_phones[at].kind = kind;
}

int PhoneList::labelId(const QString &label)
{
    const auto known = m_labelIds.constFind(label);
    if (known != m_labelIds.constEnd())
        return *known;
    m_labels.append(label);
    return m_labelIds[label] = int(m_labels.size() - 1);
}

int PhoneList::rank(const Held &phone) const
{
    // Preference 1 gives -999 and 2 gives -998, below Cell at 0, Voice at 1 and Fax at 2; the
    // lowest rank is chosen first.
    constexpr int beforeEveryKind = -1000;
    return phone.preference > 0 ? beforeEveryKind + phone.preference : static_cast<int>(phone.kind);
}

std::vector<qsizetype> PhoneList::distinct(const EntryTexts &entry) const
{
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < qsizetype(m_phones.size()); ++i) {
        const QStringView number = numberOf(m_phones[i]);
        if (!number.isEmpty() && number != entry[Field::Phone1] && number != entry[Field::Phone2])
            order.push_back(i);
    }
    // Sorted by number, the first of each run of equal ones is kept.
    std::stable_sort(order.begin(), order.end(),
        [this](qsizetype a, qsizetype b) { return numberOf(m_phones[a]) < numberOf(m_phones[b]); });
    const auto end = std::unique(order.begin(), order.end(),
        [this](qsizetype a, qsizetype b) { return numberOf(m_phones[a]) == numberOf(m_phones[b]); });
    order.erase(end, order.end());
    // Back to the order of adding, which chooseInto's stable sort then keeps among equal ranks.
    std::sort(order.begin(), order.end());
    return order;
}

void PhoneList::chooseInto(EntryTexts &entry, FieldSources &sources, QStringList &notes) const
{
    std::vector<qsizetype> order = distinct(entry);
    std::stable_sort(
        order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return rank(m_phones[a]) < rank(m_phones[b]); });

    // PHONE2 is the second number or the fax: a lone fax goes there.
    const bool loneFax = order.size() == 1 && m_phones[order.front()].kind == PhoneKind::Fax;
    Leftovers left;
    for (const qsizetype at : order) {
        const Held &phone = m_phones[at];
        // Decided anew for each number, as the turn before may have filled a field. Comments only
        // marks that none is free; nothing is written there.
        const Field free = entry[Field::Phone1].isEmpty() && !loneFax ? Field::Phone1
            : entry[Field::Phone2].isEmpty()                          ? Field::Phone2
                                                                      : Field::Comments;
        if (free == Field::Comments) {
            const QString &label = m_labels[phone.label];
            left.add(
                label.isEmpty() ? numberOf(phone).toString() : label + QLatin1Char(' ') + numberOf(phone).toString());
            continue;
        }
        entry[free] = numberOf(phone).toString();
        sources[static_cast<int>(free)] = phone.source;
    }
    if (left.count() > 0)
        notes.append(left.note(QLatin1String("phone number"), QLatin1String("phone numbers"), QLatin1String(", ")));
}

void chooseName(const NameParts &parts, EntryTexts &entry, FieldSources &sources, QStringList &notes)
{
    auto set = [&](Field field, const QString &value, int source) {
        entry[field] = value;
        sources[static_cast<int>(field)] = value.isEmpty() ? -1 : source;
    };
    if (!isBlank(parts.given)) {
        set(Field::Name, parts.given, parts.givenSource);
        set(Field::Surname, parts.family, parts.familySource);
        return;
    }
    const QString full = parts.full.trimmed();
    if (!full.isEmpty()) {
        // "Anna Maria Berg" gives "Anna Maria" and "Berg". The text is trimmed, so a blank found
        // here has text on both sides.
        const qsizetype blank = full.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            set(Field::Name, full.first(blank).trimmed(), parts.fullSource);
            set(Field::Surname, full.sliced(blank + 1), parts.fullSource);
        } else {
            set(Field::Name, full, parts.fullSource);
            // A display name that only repeats the family name would otherwise fill both fields.
            const bool sameAsFamily = full.compare(parts.family.trimmed(), Qt::CaseInsensitive) == 0;
            set(Field::Surname, sameAsFamily ? QString() : parts.family, parts.familySource);
        }
        notes.append(QStringLiteral("no given name; name and surname taken from %1").arg(parts.fullWhat));
        return;
    }
    if (!isBlank(parts.family)) {
        set(Field::Name, parts.family, parts.familySource);
        set(Field::Surname, QString(), -1);
        notes.append(QStringLiteral("only a family name, stored as the name"));
    }
}

} // namespace telkaro::contacts
