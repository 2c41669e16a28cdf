#include "contacts/phone/SamePhoneRule.h"

#include "core/PhoneNumbers.h"
#include "platform/Cp1252.h"

namespace telkaro::contacts {
namespace {

// An extension's digits ("x12") would end the digits asked, and the guess
// would look for those.
bool mayEndWithExtension(const QString &number)
{
    return std::any_of(number.begin(), number.end(),
        [](QChar c) { return c > QLatin1Char('9') || c == QLatin1Char('#') || c == QLatin1Char(','); });
}

} // namespace

SamePhoneRule::Tail::Tail(const QByteArray &digits)
    : digits(digits.right(kTailDigits))
{
    for (const char digit : this->digits) {
        digitGroups = (digitGroups << 4) | quint32(digit - '0');
        mask = (mask << 4) | 0xFu;
    }
}

SamePhoneRule::SamePhoneRule(const QString &number, const QString &region)
    : m_digits(number)
    , m_numbers(region)
    , m_guess(digitsOf(number))
    , m_reading(startReading(m_numbers, number, m_digits.isUsable()))
{}

RulesReading<SamePhoneRule::Reading> SamePhoneRule::startReading(
    const PhoneNumbers &numbers, const QString &number, bool usable)
{
    if (numbers.region().isEmpty() || !usable)
        return RulesReading<Reading>(Reading{});
    if (mayEndWithExtension(number))
        return RulesReading<Reading>(read(numbers, number));
    return RulesReading<Reading>([numbers, number] { return read(numbers, number); });
}

// Two numbers the rules find the same share the end of their national
// significant numbers, and a stored number holds its own as one run of
// digits, whatever it is written with.
SamePhoneRule::Reading SamePhoneRule::read(const PhoneNumbers &numbers, const QString &number)
{
    Reading reading;
    reading.asked = numbers.place(number);
    if (reading.asked)
        reading.tail = Tail(numbers.significantNumber(*reading.asked));
    return reading;
}

bool SamePhoneRule::guessHolds() const
{
    const Reading &reading = m_reading.value();
    return !reading.asked || reading.tail.digits == m_guess.digits;
}

bool SamePhoneRule::decide(QByteArrayView value, const Reading &reading) const
{
    const std::optional<PlacedNumber> stored = m_numbers.place(cp1252::decode(value));
    if (!stored)
        return m_digits.matchesValue(value);
    return m_numbers.sameNumber(*reading.asked, *stored, SameNumberRule::kLeastDigits);
}

} // namespace telkaro::contacts
