#include "contacts/phone/SamePhoneRule.h"

#include "platform/Cp1252.h"

namespace telkaro::contacts {

SamePhoneRule::SamePhoneRule(const QString &number, const QString &region)
    : m_digits(number)
    , m_numbers(region)
{
    if (region.isEmpty() || !m_digits.isUsable())
        return;
    m_asked = m_numbers.place(number);
    if (!m_asked)
        return;
    // Two numbers the rules find the same share the end of their national
    // significant numbers, and a stored number holds its own as one run of
    // digits, whatever it is written with.
    const QByteArray significant = m_numbers.significantNumber(*m_asked);
    const QByteArray tail = significant.right(kTailDigits);
    m_tailDigits = tail;
    for (const char digit : tail) {
        m_tail = (m_tail << 4) | quint32(digit - '0');
        m_tailMask = (m_tailMask << 4) | 0xFu;
    }
}

bool SamePhoneRule::decide(QByteArrayView value) const
{
    const std::optional<PlacedNumber> stored = m_numbers.place(cp1252::decode(value));
    if (!stored)
        return m_digits.matchesValue(value);
    return m_numbers.sameNumber(*m_asked, *stored, SameNumberRule::kLeastDigits);
}

} // namespace telkaro::contacts
