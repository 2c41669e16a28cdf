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

QUrl telUriOf(const QString &number)
{
    const QString shown = text::trimBlanks(number);
    QString digits;
    for (const QChar c : shown) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    const QString global = shown.startsWith(u'+') ? QStringLiteral("+") : QString();
    return QUrl(QStringLiteral("tel:") + global + digits);
}

} // namespace telkaro
