#include "core/SameNumberRule.h"

#include "core/PhoneNumbers.h"

namespace telkaro {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

SameNumberRule::SameNumberRule(QStringView number)
    : m_digits(digitsOf(number))
{
    if (!m_digits.isEmpty())
        m_lastDigit = m_digits.back();
}

bool SameNumberRule::isNameless(const char *raw)
{
    return EntryRecord::fromRaw(QByteArrayView(raw, EntryRecord::kSize)).isNameless();
}

// Walks both numbers from their last digits: they are the same number when
// the one that runs out first has run through at least kLeastDigits digits.
bool SameNumberRule::sameNumber(QByteArrayView value) const
{
    qsizetype wanted = m_digits.size();
    qsizetype matched = 0;
    for (qsizetype i = value.size(); i-- > 0 && wanted > 0;) {
        if (!isDigit(value[i]))
            continue;
        if (value[i] != m_digits[--wanted])
            return false;
        ++matched;
    }
    return matched >= kLeastDigits;
}

} // namespace telkaro
