#pragma once

#include "contacts/phone/PhoneDigitMasks.h"
#include "contacts/phone/PhoneNumbers.h"
#include "contacts/phone/RulesReading.h"

#include <cstring>

namespace telkaro::contacts {

// search --by phone: PHONE1 or PHONE2 starts with the number asked once both
// are written as their national significant numbers (no international or
// trunk prefix, no country code), so "030 12" finds "+49 30 1234567" in
// Germany. Without a home region, or for a number its rules cannot place,
// the digits alone are compared: the stored digits start with those asked.
//
// The number asked is read on a thread of its own while the file is read
// (scanHeld in HeldScan.h); until then, a record is kept by a guess: its
// numbers hold the last three digits asked, one after the other.
class PhonePrefixRule
{
public:
    PhonePrefixRule(const QString &number, const QString &region);

    bool isReady() const { return m_reading.isReady(); }
    // Whether the guess kept every record that matches: the national
    // significant number ends with the digits the guess looked for.
    bool guessHolds() const;
    bool mayMatch(const char *raw) const
    {
        const PhoneDigitMasks masks(raw);
        return m_guess.occursAt(masks, masks.digits());
    }

    // Inline, since a search asks it of every record: a few instructions rule
    // out nearly every record by where the digits asked may stand; the rest
    // are compared digit by digit, and read with the region's rules only when
    // their digits could hold the prefix. Waits for the number's reading.
    bool matches(const char *raw) const
    {
        const Reading &reading = m_reading.value();
        const PhoneDigitMasks masks(raw);
        if (!m_digitsStart.occursAt(masks, masks.firstDigits())
            && !(reading.significant && reading.significantStart.occursAt(masks, masks.digits())))
            return false;
        return startsWith(EntryRecord::bytesIn(raw, Field::Phone1), reading)
            || startsWith(EntryRecord::bytesIn(raw, Field::Phone2), reading);
    }

private:
    // The most digits a national significant number can follow in a stored
    // number: an international prefix (0011), a country code (358) and a
    // trunk prefix (06).
    static constexpr int kLeadDigits = 9;
    static constexpr int kMostDigits = EntryRecord::capacity(Field::Phone1);
    // As many digits as most numbers have, and fewer than any country's longest.
    static constexpr int kPaddedDigits = 12;
    // The guess looks for the last kGuessedDigits digits asked; fewer than
    // kLeastGuessed digits asked are read at once, before the scan.
    static constexpr int kGuessedDigits = 3;
    static constexpr int kLeastGuessed = kGuessedDigits + 1;

    struct Reading
    {
        std::optional<QByteArray> significant; // of the number asked, when placed
        DigitPattern significantStart;
    };
    static Reading read(const PhoneNumbers &numbers, const QString &number, qsizetype digits);
    static RulesReading<Reading> startReading(const PhoneNumbers &numbers, const QString &number, qsizetype digits);

    bool startsWith(QByteArrayView value, const Reading &reading) const
    {
        // Each byte is written and kept when it is a digit: no branch to
        // mispredict. A value has at most kMostDigits bytes.
        char digits[kMostDigits + 1];
        int count = 0;
        for (const char c : value) {
            digits[count] = c;
            count += int(c >= '0' && c <= '9');
        }
        if (!reading.significant)
            return holdsAt(digits, count, 0, m_digits);
        if (holdsAt(digits, count, 0, m_digits))
            return decide(value, reading, true);
        const QByteArray &significant = *reading.significant;
        const qsizetype lastStart = std::min<qsizetype>(kLeadDigits, count - significant.size());
        for (qsizetype start = 0; start <= lastStart; ++start) {
            if (holdsAt(digits, count, start, significant))
                return decide(value, reading, false);
        }
        return false;
    }
    static bool holdsAt(const char *digits, qsizetype count, qsizetype start, const QByteArray &key)
    {
        return count - start >= key.size() && std::memcmp(digits + start, key.constData(), key.size()) == 0;
    }
    bool decide(QByteArrayView value, const Reading &reading, bool digitsAlike) const;

    PhoneNumbers m_numbers;
    QByteArray m_digits; // of the number asked
    DigitPattern m_digitsStart;
    DigitPattern m_guess;
    RulesReading<Reading> m_reading;
};

} // namespace telkaro::contacts
