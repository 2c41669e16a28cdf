#include "contacts/EntryChoice.h"

#include <algorithm>

namespace telkaro::contacts {
namespace {

int rank(const PhoneNumber &phone)
{
    constexpr int beforeEveryKind = -1000;
    return phone.preference > 0 ? beforeEveryKind + phone.preference : static_cast<int>(phone.kind);
}

QString describe(const PhoneNumber &phone)
{
    return phone.label.isEmpty() ? phone.number : phone.label + QLatin1Char(' ') + phone.number;
}

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

void choosePhones(QList<PhoneNumber> numbers, EntryTexts &entry, FieldSources &sources, QStringList &notes)
{
    QList<PhoneNumber> unique;
    for (PhoneNumber &phone : numbers) {
        phone.number = phone.number.trimmed();
        const bool known = std::any_of(unique.begin(), unique.end(),
                               [&](const PhoneNumber &other) { return other.number == phone.number; })
            || phone.number == entry[Field::Phone1] || phone.number == entry[Field::Phone2];
        if (!phone.number.isEmpty() && !known)
            unique.append(phone);
    }
    std::stable_sort(
        unique.begin(), unique.end(), [](const PhoneNumber &a, const PhoneNumber &b) { return rank(a) < rank(b); });

    // PHONE2 is the second number or the fax: a lone fax goes there.
    const bool loneFax = unique.size() == 1 && unique.front().kind == PhoneKind::Fax;
    QStringList left;
    for (const PhoneNumber &phone : unique) {
        const Field free = entry[Field::Phone1].isEmpty() && !loneFax ? Field::Phone1
            : entry[Field::Phone2].isEmpty()                          ? Field::Phone2
                                                                      : Field::Comments;
        if (free == Field::Comments) {
            left.append(describe(phone));
            continue;
        }
        entry[free] = phone.number;
        sources[static_cast<int>(free)] = phone.source;
    }
    if (!left.isEmpty()) {
        notes.append(QStringLiteral("%1 more phone %2 not stored: %3")
                         .arg(left.size())
                         .arg(QLatin1String(left.size() == 1 ? "number" : "numbers"))
                         .arg(left.join(QStringLiteral(", "))));
    }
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
        const qsizetype blank = full.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            set(Field::Name, full.first(blank).trimmed(), parts.fullSource);
            set(Field::Surname, full.sliced(blank + 1), parts.fullSource);
        } else {
            set(Field::Name, full, parts.fullSource);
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
