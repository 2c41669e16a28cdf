#pragma once

#include "contacts/phone/PhoneNumbers.h"
#include "core/SameNumberRule.h"

namespace telkaro::contacts {

// who's rule with a home region: PHONE1 or PHONE2 is the number asked when
// the region's dialling rules find them the same (PhoneNumbers::sameNumber),
// so "(030) 1234567" is "+49 30 1234567" in Germany. A stored number the
// rules cannot place, and every number when there is no home region or the
// asked one cannot be placed, is compared by SameNumberRule's digits.
class SamePhoneRule
{
public:
    SamePhoneRule(const QString &number, const QString &region);

    bool isUsable() const { return m_digits.isUsable(); }

    // Inline, since a scan asks it of every record: a value is read with the
    // region's rules (some microseconds) only when it holds the last digits
    // of the asked number's national significant number, or matches by
    // digits; that leaves a few in a million.
    bool matches(const char *raw) const
    {
        if (!m_asked)
            return m_digits.matches(raw);
        return (sameAs(EntryRecord::bytesIn(raw, Field::Phone1)) || sameAs(EntryRecord::bytesIn(raw, Field::Phone2)))
            && !SameNumberRule::isNameless(raw);
    }

private:
    // The digits are kept as 4-bit groups, so that the last kTailDigits
    // digits read are one integer to compare.
    static constexpr int kTailDigits = 6;

    bool sameAs(QByteArrayView value) const { return mayBeSame(value) && decide(value); }
    bool mayBeSame(QByteArrayView value) const { return holdsTail(value) || m_digits.matchesValue(value); }
    bool holdsTail(QByteArrayView value) const
    {
        quint32 lastDigits = ~0u; // 0xF is no digit, so a short number never matches
        for (const char c : value) {
            if (c < '0' || c > '9')
                continue;
            lastDigits = (lastDigits << 4) | quint32(c - '0');
            if ((lastDigits & m_tailMask) == m_tail)
                return true;
        }
        return false;
    }
    bool decide(QByteArrayView value) const;

    SameNumberRule m_digits;
    PhoneNumbers m_numbers;
    std::optional<PlacedNumber> m_asked;
    quint32 m_tail = 0;
    quint32 m_tailMask = 0;
};

} // namespace telkaro::contacts
