#include "contacts/phone/PhonePrefixRule.h"

#include "platform/Cp1252.h"

namespace telkaro::contacts {

PhonePrefixRule::PhonePrefixRule(const QString &number, const QString &region)
    : m_numbers(region)
{
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            m_digits.append(char(c.unicode()));
    }
    if (region.isEmpty() || m_digits.isEmpty())
        return;
    // A prefix is too short to be read as a number ("0171" would keep its
    // trunk 0), so it is read with zeros after it as a whole number would
    // be, and the zeros are taken off its national significant number again.
    const int padding = std::max<int>(0, kPaddedDigits - int(m_digits.size()));
    const QString padded = number + QString(padding, QLatin1Char('0'));
    if (const std::optional<PlacedNumber> placed = m_numbers.place(padded)) {
        const QByteArray significant = m_numbers.significantNumber(*placed);
        if (significant.endsWith(QByteArray(padding, '0')))
            m_significant = significant.chopped(padding);
    }
}

// `digitsAlike`: the stored digits start with the digits asked, which is
// the answer when the stored number cannot be placed.
bool PhonePrefixRule::decide(QByteArrayView value, bool digitsAlike) const
{
    const std::optional<PlacedNumber> stored = m_numbers.place(cp1252::decode(value));
    if (!stored)
        return digitsAlike;
    return m_numbers.significantNumber(*stored).startsWith(*m_significant);
}

} // namespace telkaro::contacts
