#pragma once

#include "contacts/EntryChoice.h"
#include "contacts/EntryTexts.h"
#include "contacts/vcard/VCardParser.h"

#include <QStringList>

namespace telkaro::contacts {

// What one card gives an entry.
struct CardEntry
{
    EntryTexts texts;
    // What the card holds that the entry does not: numbers, name parts, notes.
    QStringList notes;
    // For each field, the index of the card property it came from, or -1.
    FieldSources sources = kNoSources;
};

// NAME and SURNAME from N (given name; family name), else from FN (or the
// first part of ORG) split at its last blank; PHONE1 and PHONE2 from the
// card's TELs, grouped or not, in choosePhones()' order, each labelled by its
// types or by its group's X-ABLabel; COMMENTS from the first NOTE.
CardEntry entryFromCard(const VCard &card);

} // namespace telkaro::contacts
