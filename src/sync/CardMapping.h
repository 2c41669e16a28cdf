#pragma once

#include "contacts/EntryTexts.h"
#include "contacts/phone/PhoneNumbers.h"
#include "core/EntryRecord.h"
#include "sync/SyncCard.h"

#include <QStringList>
#include <array>

namespace telkaro::sync {

// What an entry takes from a card, by the import's rules (entryFromCard in
// contacts/vcard/CardEntry.h), with the properties it took.
struct MappedCard
{
    contacts::EntryTexts texts; // as the card spells them, before the fitting
    EntryRecord record; // the texts fitted into a record, as the import fits them
    QStringList notes; // what the card holds that the entry does not, and what the fitting changed
    std::array<int, 5> source{-1, -1, -1, -1, -1}; // the property each field came from, -1 for none
};

// How a sync reads and writes telephone numbers: the form an entry takes
// them in (as import's --phone-format) and the home region that reads them.
struct PhoneRules
{
    contacts::PhoneFormat format = contacts::PhoneFormat::AsIs;
    QString region;
};

MappedCard mapCard(const SyncCard &card, const PhoneRules &phones = {});

// The card with the entry's values: only the properties whose field differs
// change (a TEL keeps its parameters and group), and of N and FN only the
// part of the field that changed; the other name stays as the card spells
// it, in whatever script, since the entry holds it only in Latin letters.
// Every other property stays byte for byte.
QByteArray cardWithEntry(const SyncCard &card, const EntryRecord &record, const PhoneRules &phones = {});

// A new vCard 3.0 card of the entry, as export writes it, with a UID.
QByteArray newCardBytes(const EntryRecord &record, const QString &uid);

} // namespace telkaro::sync
