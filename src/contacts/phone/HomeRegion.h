#pragma once

#include <QString>

namespace telkaro::contacts {

// The country a number without its country code is dialled in, as two
// capital letters ("DE"), or empty when none is known.
class HomeRegion
{
public:
    // The country of the first of LC_TELEPHONE, LC_ALL and LANG that names
    // one ("de_DE.UTF-8" -> "DE"); "C", "POSIX" and the like name none.
    static QString fromEnvironment();
    // The same when the phone-number library has rules for it, else empty.
    static QString knownFromEnvironment();
    static QString fromLocaleName(const QString &locale);
    // True for a two-letter code the phone-number library has rules for,
    // in any letter case.
    static bool isKnown(const QString &code);
};

} // namespace telkaro::contacts
