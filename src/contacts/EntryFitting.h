#pragma once

#include "contacts/EntryTexts.h"
#include "core/EntryRecord.h"

#include <QStringList>

namespace telkaro::contacts {

// Fits imported texts into a record: characters Windows-1252 cannot hold
// written in Latin letters (or, without `transliterate`, and where no Latin
// form exists, stored as '?'), then each value cut to its field's capacity.
// Nothing is changed silently: each change is described in `notes`, naming
// the field.
EntryRecord fitIntoRecord(const EntryTexts &texts, QStringList &notes, bool transliterate = true);

} // namespace telkaro::contacts
