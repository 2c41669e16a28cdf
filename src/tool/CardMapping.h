#pragma once

#include "core/EntryRecord.h"
#include "tool/Card.h"
#include "tool/EntryTexts.h"

#include <QStringList>
#include <array>

namespace telkaro::tool {

// What an entry takes from a card, by the import's rules (entryFromCard in
// tool/CardEntry.h), with the properties it took in this card's numbering.
struct MappedCard
{
    EntryTexts texts;
    EntryRecord record; // the texts fitted into a record, as the import fits them
    QStringList notes; // what the card holds that the entry does not, and what the fitting changed
    std::array<int, 5> source{-1, -1, -1, -1, -1}; // the property each field came from, -1 for none
};

MappedCard mapCard(const Card &card);

// The card with the entry's values: only the properties whose field differs
// change (N keeps its other components, a TEL its parameters and group),
// FN follows N, and every other property stays byte for byte.
Card cardWithEntry(const Card &card, const EntryRecord &record);

// A new vCard 3.0 card of the entry, as export writes it, with a UID.
QByteArray newCardBytes(const EntryRecord &record, const QString &uid);

} // namespace telkaro::tool
