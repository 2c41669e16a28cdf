#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace telkaro::contacts {

// PHONE1 and PHONE2 of a record, which lie one after the other, as bit masks:
// bit i stands for byte i of PHONE1's value, bit kSecond + i for byte i of
// PHONE2's. A scan tests every record's numbers with a few instructions so.
class PhoneDigitMasks
{
public:
    static constexpr int kSecond = EntryRecord::offset(Field::Phone2) - EntryRecord::offset(Field::Phone1);

    explicit PhoneDigitMasks(const char *raw)
        : m_bytes(raw + EntryRecord::offset(Field::Phone1) + 1)
    {
        const quint64 values = lowBits(EntryRecord::bytesIn(raw, Field::Phone1).size())
            | (lowBits(EntryRecord::bytesIn(raw, Field::Phone2).size()) << kSecond);
        m_others = values;
#ifdef __SSE2__
        m_digits = values & masked([](__m128i c) {
            return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
        });
#else
        m_digits = 0;
        for (int i = 0; i < kSpan; ++i)
            m_digits |= quint64(m_bytes[i] >= '0' && m_bytes[i] <= '9') << i;
        m_digits &= values;
#endif
        m_others &= ~m_digits;
    }

    quint64 digits() const { return m_digits; }
    // The digits of the values that are `digit`.
    quint64 equalTo(char digit) const
    {
#ifdef __SSE2__
        return m_digits & masked([digit](__m128i c) { return _mm_cmpeq_epi8(c, _mm_set1_epi8(digit)); });
#else
        quint64 equal = 0;
        for (int i = 0; i < kSpan; ++i)
            equal |= quint64(m_bytes[i] == digit) << i;
        return m_digits & equal;
#endif
    }
    // The digit that follows each of `positions` among the digits of its
    // value, whatever stands between them; none after a value's last digit.
    // A position's successor, carried through a run of other characters of
    // the value by an addition, lands on the byte after the run.
    quint64 nextDigits(quint64 positions) const
    {
        const quint64 after = positions << 1;
        return (after | (m_others + (after & m_others))) & m_digits;
    }
    // The first digit of each value.
    quint64 firstDigits() const
    {
        const quint64 first = m_digits & lowBits(kSecond);
        const quint64 second = m_digits & ~lowBits(kSecond);
        return (first & (~first + 1)) | (second & (~second + 1));
    }

private:
    // Both values and the length byte between them, read as three blocks of
    // 16 bytes, which the record holds.
    static constexpr int kSpan = 48;
    static_assert(EntryRecord::offset(Field::Phone1) + 1 + kSpan <= EntryRecord::kSize);
    static_assert(kSecond + EntryRecord::capacity(Field::Phone2) <= kSpan);

    static quint64 lowBits(int count) { return (quint64(1) << count) - 1; }
#ifdef __SSE2__
    template <typename Test> quint64 masked(Test test) const
    {
        quint64 mask = 0;
        for (int block = 0; block < kSpan / 16; ++block) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_bytes + 16 * block));
            mask |= quint64(unsigned(_mm_movemask_epi8(test(c)))) << (16 * block);
        }
        return mask;
    }
#endif

    const char *m_bytes;
    quint64 m_digits;
    quint64 m_others; // the bytes of the values that are no digits
};

// The first digits (up to three) of a number, to be looked for among the
// digits of PHONE1 and PHONE2 in their order, whatever stands between them.
class DigitPattern
{
public:
    DigitPattern() = default;
    explicit DigitPattern(const QByteArray &digits)
        : m_size(int(std::min<qsizetype>(digits.size(), kMostDigits)))
    {
        for (int i = 0; i < m_size; ++i)
            m_digits[i] = digits[i];
    }

    // Whether the pattern follows from one of the digits in `starts` (bits of
    // `masks`) among the digits of its value; an empty pattern is everywhere.
    // No branch but the one that ends the test once no position is left.
    bool occursAt(const PhoneDigitMasks &masks, quint64 starts) const
    {
        if (m_size == 0)
            return true;
        quint64 at = starts & masks.equalTo(m_digits[0]);
        for (int i = 1; i < m_size && at != 0; ++i)
            at = masks.nextDigits(at) & masks.equalTo(m_digits[i]);
        return at != 0;
    }

private:
    static constexpr int kMostDigits = 3;

    char m_digits[kMostDigits] = {};
    int m_size = 0;
};

} // namespace telkaro::contacts
