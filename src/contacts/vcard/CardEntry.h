#pragma once

#include "contacts/EntryChoice.h"
#include "contacts/EntryTexts.h"
#include "contacts/vcard/VCardParser.h"

#include <QHash>
#include <QStringList>
#include <vector>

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

// Makes the entry of a card from its properties as the parser reads them,
// keeping of each only what the entry takes, so that a card of half a
// million numbers never sits in memory as properties.
//
// NAME and SURNAME from N (given name; family name), else from FN (or the
// first part of ORG) split at its last blank; PHONE1 and PHONE2 from the
// card's TELs (a tel: URI as the number it dials), grouped or not, in
// PhoneList's order, each labelled by its types or by its group's
// X-ABLabel (Apple's "_$!<Mobile>!$_" shown as "Mobile"); COMMENTS from the
// first NOTE.
class CardEntryBuilder
{
public:
    // The card's next property: its index in the card is the number added before.
    void add(const VCardProperty &property);
    // The entry, once every property is in.
    CardEntry finish();

private:
    void addName(const VCardProperty &property);
    void addFormattedName(const VCardProperty &property);
    void addOrganisation(const VCardProperty &property);
    void addPhone(const VCardProperty &property);
    void addNote(const VCardProperty &property);
    void addLabel(const VCardProperty &property);

    int m_index = 0;
    NameParts m_name;
    bool m_hasName = false;
    bool m_hasFormatted = false;
    bool m_hasOrganisation = false;
    QString m_organisation;
    int m_organisationSource = -1;
    PhoneList m_phones;
    QHash<QString, QString> m_labels; // by group, in lower case
    // A number of a group whose label had not come when the number did.
    struct Unlabelled
    {
        qsizetype at;
        QString group;
        QString types;
    };
    std::vector<Unlabelled> m_unlabelled;
    Leftovers m_moreNotes;
    CardEntry m_entry;
};

CardEntry entryFromCard(const VCard &card);

} // namespace telkaro::contacts
