#pragma once

#include "contacts/EntryTexts.h"
#include "contacts/phone/PhoneNumbers.h"

#include <QStringList>

namespace telkaro::contacts {

// --phone-format of import and sync: PHONE1 and PHONE2 written in one form,
// each one that the home region's rules can read and that then fits its
// field; every other number is left as it was, with a note.
class PhoneRewriting
{
public:
    PhoneRewriting(PhoneFormat format, const QString &region);

    // The option's words: as-is, international, national, e164.
    static QStringList formatNames();
    static PhoneFormat formatNamed(const QString &name);

    void rewrite(EntryTexts &texts, QStringList &notes) const;

private:
    PhoneFormat m_format;
    PhoneNumbers m_numbers;
};

} // namespace telkaro::contacts
