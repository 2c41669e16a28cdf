#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace telkaro {

// The phone numbers an entry's row shows, PHONE1 then PHONE2, each as the row
// shows it without the blanks around it; blank numbers are left out.
QStringList phoneNumbersOf(const QString &phone1, const QString &phone2);

// The digits 0-9 of a number in their order, every other character dropped:
// what the rules that compare numbers by their digits compare.
QByteArray digitsOf(QStringView number);

} // namespace telkaro
