#pragma once

#include "contacts/EntryTexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace telkaro::contacts {

// Where each of the five texts came from: the index of a vCard property or a
// CSV column, -1 for none. A sync uses it to write a changed entry back into
// the same properties.
using FieldSources = std::array<int, 5>;
constexpr FieldSources kNoSources = {-1, -1, -1, -1, -1};

// The kinds of number in the order they are chosen for PHONE1 and PHONE2,
// after the numbers marked as preferred.
enum class PhoneKind { Cell, Voice, Fax };

struct PhoneNumber
{
    QString number;
    QString label; // the address book's words for it: "work fax", "Mobile Phone"
    PhoneKind kind = PhoneKind::Voice;
    int preference = 0; // 1 is the most preferred; 0 when not marked
    int source = -1;
};

// Fills PHONE1 and then PHONE2, where still empty, with the most useful
// numbers: preferred ones first (by their preference), then cell, then other
// voice numbers (home, work, main, untyped, pager), then fax; numbers of the
// same rank keep their order. A number given twice counts once, and a fax
// that is the only number goes into PHONE2, the field for a fax. Every number
// that does not fit is named in one note.
void choosePhones(QList<PhoneNumber> numbers, EntryTexts &entry, FieldSources &sources, QStringList &notes);

// The parts of a person's name that an address book gives.
struct NameParts
{
    QString given;
    QString family;
    QString full; // a display name, used when there is no given name
    QString fullWhat; // what the full name is called in the file: "FN", "Display Name"
    int givenSource = -1;
    int familySource = -1;
    int fullSource = -1;
};

// NAME and SURNAME: the given and the family name; without a given name, the
// full name split at its last blank (all of it the name when it has none);
// with neither, a lone family name becomes the name, so that the entry is not
// taken for a deleted one. A note tells when the full name was used.
void chooseName(const NameParts &parts, EntryTexts &entry, FieldSources &sources, QStringList &notes);

} // namespace telkaro::contacts
