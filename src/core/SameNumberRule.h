#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QStringView>

namespace telkaro {

// Finds the entries with a telephone number, as a caller-ID script asks:
// PHONE1 or PHONE2 is the same number when, compared on their digits only
// (every other character ignored), one number's digits end with the other's
// and the shorter has at least kLeastDigits digits. So "+45 33 12 34 56",
// "0045 33123456" and "33-12-34-56" find each other, while two numbers of
// five digits never do. Nameless records (deleted entries) are no entries.
class SameNumberRule
{
public:
    static constexpr int kLeastDigits = 6;

    explicit SameNumberRule(QStringView number);
    // False when the number has too few digits to find anything.
    bool isUsable() const { return m_digits.size() >= kLeastDigits; }

    // Inline, since a scan asks it of every record: most numbers are told
    // apart by their last character, before any walk through the digits.
    bool matches(const char *raw) const
    {
        const QByteArrayView phone1 = EntryRecord::bytesIn(raw, Field::Phone1);
        const QByteArrayView phone2 = EntryRecord::bytesIn(raw, Field::Phone2);
        if (!mayEndAlike(phone1) && !mayEndAlike(phone2))
            return false;
        return (sameNumber(phone1) || sameNumber(phone2)) && !isNameless(raw);
    }
    // One stored value, as the bytes of PHONE1 or PHONE2.
    bool matchesValue(QByteArrayView value) const { return mayEndAlike(value) && sameNumber(value); }
    static bool isNameless(const char *raw);

private:
    bool mayEndAlike(QByteArrayView value) const
    {
        return !value.isEmpty() && (value.back() == m_lastDigit || value.back() < '0' || value.back() > '9');
    }
    bool sameNumber(QByteArrayView value) const;

    QByteArray m_digits;
    char m_lastDigit = 0;
};

} // namespace telkaro
