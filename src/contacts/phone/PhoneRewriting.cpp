/*
 * Turns a format word into a PhoneFormat and back through one table, and rewrites an entry's two
 * phone texts in that format. The constructor fixes the format and the home region; rewrite() then
 * changes the caller's texts in place and adds a note where a number could not be written.
 */
#include "contacts/phone/PhoneRewriting.h"

#include <array>

namespace telkaro::contacts {
namespace {

const std::array<std::pair<const char *, PhoneFormat>, 4> kFormats = {{{"as-is", PhoneFormat::AsIs},
    {"international", PhoneFormat::International}, {"national", PhoneFormat::National}, {"e164", PhoneFormat::E164}}};

QString nameOf(PhoneFormat format)
{
    for (const auto &[name, value] : kFormats) {
        if (value == format)
            return QLatin1String(name);
    }
    return {};
}

} // namespace

PhoneRewriting::PhoneRewriting(PhoneFormat format, const QString &region)
    : m_format(format)
    , m_numbers(region)
{}

QStringList PhoneRewriting::formatNames()
{
    QStringList names;
    for (const auto &format : kFormats)
        names.append(QLatin1String(format.first));
    return names;
}

PhoneFormat PhoneRewriting::formatNamed(const QString &name)
{
    for (const auto &[formatName, value] : kFormats) {
        if (name == QLatin1String(formatName))
            return value;
    }
    // An unknown word gives the same result as "as-is", so a caller that must tell them apart has
    // to check formatNames() first.
    return PhoneFormat::AsIs;
}

void PhoneRewriting::rewrite(EntryTexts &texts, QStringList &notes) const
{
    if (m_format == PhoneFormat::AsIs)
        return;
    for (const Field field : {Field::Phone1, Field::Phone2}) {
        QString &text = texts[field];
        if (text.trimmed().isEmpty())
            continue;
        QString whyNot;
        const std::optional<QString> written = m_numbers.formatted(text.trimmed(), m_format, &whyNot);
        // A number that was formatted but is too long gets its reason here, so that the one test
        // of whyNot below covers both failures and the old text stays.
        if (written && written->size() > EntryRecord::capacity(field))
            whyNot
                = QStringLiteral("\"%1\" is longer than %2 characters").arg(*written).arg(EntryRecord::capacity(field));
        if (!whyNot.isEmpty()) {
            notes.append(QStringLiteral("%1 \"%2\" not written as %3: %4")
                             .arg(fieldKey(field), text.simplified(), nameOf(m_format), whyNot));
            continue;
        }
        text = *written;
    }
}

} // namespace telkaro::contacts
