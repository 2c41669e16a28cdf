#include "contacts/phone/PhonePrefixRule.h"

#include "core/PhoneNumbers.h"
#include "platform/Cp1252.h"

namespace telkaro::contacts {

PhonePrefixRule::PhonePrefixRule(const QString &number, const QString &region)
    : m_numbers(region)
    , m_digits(digitsOf(number))
    , m_digitsStart(m_digits)
    , m_guess(m_digits.right(kGuessedDigits))
    , m_reading(startReading(m_numbers, number, m_digits.size()))
{}

RulesReading<PhonePrefixRule::Reading> PhonePrefixRule::startReading(
    const PhoneNumbers &numbers, const QString &number, qsizetype digits)
{
    if (numbers.region().isEmpty() || digits == 0)
        return RulesReading<Reading>(Reading{});
    if (digits < kLeastGuessed)
        return RulesReading<Reading>(read(numbers, number, digits));
    return RulesReading<Reading>([numbers, number, digits] { return read(numbers, number, digits); });
}

// A prefix is too short to be read as a number ("0171" would keep its trunk
// 0), so it is read with zeros after it as a whole number would be, and the
// zeros are taken off its national significant number again.
PhonePrefixRule::Reading PhonePrefixRule::read(const PhoneNumbers &numbers, const QString &number, qsizetype digits)
{
    Reading reading;
    const int padding = std::max<int>(0, kPaddedDigits - int(digits));
    if (const std::optional<PlacedNumber> placed = numbers.place(number + QString(padding, QLatin1Char('0')))) {
        const QByteArray significant = numbers.significantNumber(*placed);
        if (significant.endsWith(QByteArray(padding, '0'))) {
            reading.significant = significant.chopped(padding);
            reading.significantStart = DigitPattern(*reading.significant);
        }
    }
    return reading;
}

bool PhonePrefixRule::guessHolds() const
{
    const Reading &reading = m_reading.value();
    return !reading.significant || reading.significant->endsWith(m_digits.right(kGuessedDigits));
}

// `digitsAlike`: the stored digits start with the digits asked, which is
// the answer when the stored number cannot be placed.
bool PhonePrefixRule::decide(QByteArrayView value, const Reading &reading, bool digitsAlike) const
{
    const std::optional<PlacedNumber> stored = m_numbers.place(cp1252::decode(value));
    if (!stored)
        return digitsAlike;
    return m_numbers.significantNumber(*stored).startsWith(*reading.significant);
}

} // namespace telkaro::contacts
