#pragma once

#include "contacts/phone/PhoneNumbers.h"
#include "contacts/phone/RulesReading.h"
#include "core/SameNumberRule.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace telkaro::contacts {

// who's rule with a home region: PHONE1 or PHONE2 is the number asked when
// the region's dialling rules find them the same (PhoneNumbers::sameNumber),
// so "(030) 1234567" is "+49 30 1234567" in Germany. A stored number the
// rules cannot place, and every number when there is no home region or the
// asked one cannot be placed, is compared by SameNumberRule's digits.
//
// The number asked is read on a thread of its own while the file is read
// (scanHeld in HeldScan.h); until then, a record is kept by a guess: its
// numbers end with the last digits asked.
class SamePhoneRule
{
public:
    SamePhoneRule(const QString &number, const QString &region);

    bool isUsable() const { return m_digits.isUsable(); }

    bool isReady() const { return m_reading.isReady(); }
    // Whether the guess kept every record that matches: the last digits of
    // the national significant number are the last ones asked.
    bool guessHolds() const;
    bool mayMatch(const char *raw) const
    {
        return (mayHoldTail(raw, Field::Phone1, m_guess) || mayHoldTail(raw, Field::Phone2, m_guess))
            && !SameNumberRule::isNameless(raw);
    }

    // Inline, since a scan asks it of every record: a value is read with the
    // region's rules (some microseconds) only when it may end with the last
    // digits of the asked number's national significant number, or matches
    // by digits; that leaves a few in a million. Waits for the number's reading.
    Q_ALWAYS_INLINE bool matches(const char *raw) const
    {
        const Reading &reading = m_reading.value();
        if (!reading.asked)
            return m_digits.matches(raw);
        return (sameAs(raw, Field::Phone1, reading) || sameAs(raw, Field::Phone2, reading))
            && !SameNumberRule::isNameless(raw);
    }

private:
    // The last kTailDigits digits of a number as 4-bit groups, so that the
    // last digits read are one integer to compare.
    static constexpr int kTailDigits = 6;
    static constexpr int kPhoneCapacity = EntryRecord::capacity(Field::Phone1);

    struct Tail
    {
        Tail() = default;
        explicit Tail(const QByteArray &digits);

        quint32 digitGroups = 0;
        quint32 mask = 0;
        QByteArray digits;
    };
    struct Reading
    {
        std::optional<PlacedNumber> asked;
        Tail tail; // of its national significant number
    };
    static Reading read(const PhoneNumbers &numbers, const QString &number);
    static RulesReading<Reading> startReading(const PhoneNumbers &numbers, const QString &number, bool usable);

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool sameAs(const char *raw, Field field, const Reading &reading) const
    {
        const QByteArrayView value = EntryRecord::bytesIn(raw, field);
        return (mayHoldTail(raw, field, reading.tail) || m_digits.matchesValue(value)) && decide(value, reading);
    }
    // A number's national significant number ends with its last digits,
    // unless an extension follows: so a value without a mark an extension
    // could follow is ruled out by its last digit or two.
    Q_ALWAYS_INLINE static bool mayHoldTail(const char *raw, Field field, const Tail &tail)
    {
        const QByteArrayView value = EntryRecord::bytesIn(raw, field);
        return mayHoldExtension(raw + EntryRecord::offset(field) + 1, value.size()) ? holdsTail(value, tail)
                                                                                    : endsWithTail(value, tail);
    }
    static bool endsWithTail(QByteArrayView value, const Tail &tail)
    {
        qsizetype matched = 0;
        for (qsizetype i = value.size(); i-- > 0 && matched < tail.digits.size();) {
            if (!isDigit(value[i]))
                continue;
            if (value[i] != tail.digits[tail.digits.size() - 1 - matched])
                return false;
            ++matched;
        }
        return matched == tail.digits.size();
    }
    // Letters ("x", "ext."), '#', ',' and ';' mark an extension; so does
    // anything else above '9', to be safe.
    static bool isMark(unsigned char c) { return c > '9' || c == '#' || c == ','; }
    static bool mayHoldExtension(const char *field, qsizetype size)
    {
#ifdef __SSE2__
        // The field's 20 bytes as two overlapping 16-byte loads, each byte
        // tested at once; the record holds them whatever the value's length.
        static_assert(kPhoneCapacity > 16 && kPhoneCapacity <= 32);
        const auto marks = [](const char *bytes) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
            const __m128i aboveNine = _mm_cmpeq_epi8(_mm_max_epu8(c, _mm_set1_epi8(':')), c);
            const __m128i hashOrComma
                = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('#')), _mm_cmpeq_epi8(c, _mm_set1_epi8(',')));
            return unsigned(_mm_movemask_epi8(_mm_or_si128(aboveNine, hashOrComma)));
        };
        constexpr int kSecond = kPhoneCapacity - 16;
        const unsigned marked = marks(field) | (marks(field + kSecond) << kSecond);
        return (marked & ((1u << size) - 1)) != 0;
#else
        return std::any_of(field, field + size, [](char c) { return isMark(static_cast<unsigned char>(c)); });
#endif
    }
    static bool holdsTail(QByteArrayView value, const Tail &tail)
    {
        quint32 lastDigits = ~0u; // 0xF is no digit, so a short number never matches
        for (const char c : value) {
            if (!isDigit(c))
                continue;
            lastDigits = (lastDigits << 4) | quint32(c - '0');
            if ((lastDigits & tail.mask) == tail.digitGroups)
                return true;
        }
        return false;
    }
    bool decide(QByteArrayView value, const Reading &reading) const;

    SameNumberRule m_digits;
    PhoneNumbers m_numbers;
    Tail m_guess; // the last digits asked
    RulesReading<Reading> m_reading;
};

} // namespace telkaro::contacts
