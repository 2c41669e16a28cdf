#pragma once

#include "contacts/phone/PhoneNumbers.h"
#include "core/EntryRecord.h"

#include <cstring>

namespace telkaro::contacts {

// search --by phone: PHONE1 or PHONE2 starts with the number asked once both
// are written as their national significant numbers (no international or
// trunk prefix, no country code), so "030 12" finds "+49 30 1234567" in
// Germany. Without a home region, or for a number its rules cannot place,
// the digits alone are compared: the stored digits start with those asked.
class PhonePrefixRule
{
public:
    PhonePrefixRule(const QString &number, const QString &region);

    // Inline, since a search asks it of every record: a value is read with
    // the region's rules only when its first digits could hold the prefix.
    bool matches(const char *raw) const
    {
        return startsWith(EntryRecord::bytesIn(raw, Field::Phone1))
            || startsWith(EntryRecord::bytesIn(raw, Field::Phone2));
    }

private:
    // The most digits a national significant number can follow in a stored
    // number: an international prefix (0011), a country code (358) and a
    // trunk prefix (06).
    static constexpr int kLeadDigits = 9;
    static constexpr int kMostDigits = 20;
    // As many digits as most numbers have, and fewer than any country's longest.
    static constexpr int kPaddedDigits = 12;

    bool startsWith(QByteArrayView value) const
    {
        char digits[kMostDigits];
        int count = 0;
        for (const char c : value) {
            if (c >= '0' && c <= '9' && count < kMostDigits)
                digits[count++] = c;
        }
        if (!m_significant)
            return holdsAt(digits, count, 0, m_digits);
        if (holdsAt(digits, count, 0, m_digits))
            return decide(value, true);
        const qsizetype lastStart = std::min<qsizetype>(kLeadDigits, count - m_significant->size());
        for (qsizetype start = 0; start <= lastStart; ++start) {
            if (holdsAt(digits, count, start, *m_significant))
                return decide(value, false);
        }
        return false;
    }
    // Inline, with the first digit compared before the rest, since most
    // places hold another digit.
    static bool holdsAt(const char *digits, qsizetype count, qsizetype start, const QByteArray &key)
    {
        if (key.isEmpty())
            return true;
        return count - start >= key.size() && digits[start] == key[0]
            && std::memcmp(digits + start + 1, key.constData() + 1, key.size() - 1) == 0;
    }
    bool decide(QByteArrayView value, bool digitsAlike) const;

    PhoneNumbers m_numbers;
    QByteArray m_digits; // of the number asked
    std::optional<QByteArray> m_significant; // of the number asked, when placed
};

} // namespace telkaro::contacts
