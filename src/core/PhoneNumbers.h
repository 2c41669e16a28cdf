#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace telkaro {

// The phone numbers an entry's row shows, PHONE1 then PHONE2, each as the row
// shows it without the blanks around it; blank numbers are left out.
QStringList phoneNumbersOf(const QString &phone1, const QString &phone2);

// The tel: URI a desktop's program for phone calls takes (RFC 3966): the
// number's digits, after a "+" when the number starts with one. Spaces,
// dashes and notes such as "(w)" are no part of it. Empty when the number
// holds no digit, which no program could dial.
QUrl telUriOf(const QString &number);

} // namespace telkaro
