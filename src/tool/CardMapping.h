#pragma once

#include "core/EntryRecord.h"
#include "tool/Card.h"
#include "tool/EntryTexts.h"

#include <QStringList>
#include <array>

namespace telkaro::tool {

// What an entry takes from a card, with the import's rules: NAME and SURNAME
// from N (given name; family name), or from FN split at its last blank;
// PHONE2 from the first TEL of type fax, PHONE1 from the first other TEL,
// COMMENTS from the first NOTE.
struct MappedCard
{
    EntryTexts texts;
    EntryRecord record; // the texts fitted into a record
    QStringList notes; // what the fitting cut or replaced, by field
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
