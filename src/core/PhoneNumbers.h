#pragma once

#include <QString>
#include <QStringList>

namespace telkaro {

// The phone numbers an entry's row shows, PHONE1 then PHONE2, each as the row
// shows it without the blanks around it; blank numbers are left out.
QStringList phoneNumbersOf(const QString &phone1, const QString &phone2);

} // namespace telkaro
