/*
 * Prepares an entry's phone fields for display, as trimmed numbers without blank ones, and for
 * comparison, as bare digits.
 */
#include "core/PhoneNumbers.h"

#include "platform/TextRules.h"

namespace telkaro {

QStringList phoneNumbersOf(const QString &phone1, const QString &phone2)
{
    QStringList numbers;
    for (const QString &phone : {phone1, phone2}) {
        const QString shown = text::trimBlanks(phone);
        if (!shown.isEmpty())
            numbers.append(shown);
    }
    return numbers;
}

QByteArray digitsOf(QStringView number)
{
    QByteArray digits;
    for (const QChar c : number) {
        // QChar::isDigit() would also accept digits of other scripts, which do not fit the char
        // appended below.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(char(c.unicode()));
    }
    return digits;
}

} // namespace telkaro
