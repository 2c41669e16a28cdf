#pragma once

#include "core/EntryRecord.h"
#include "tool/EntryTexts.h"

#include <QStringList>

namespace telkaro::tool {

// Fits imported texts into a record: each value cut to its field's capacity,
// characters Windows-1252 cannot hold stored as '?'. Nothing is changed
// silently: each change is described in `notes`, naming the field.
EntryRecord fitIntoRecord(const EntryTexts &texts, QStringList &notes);

} // namespace telkaro::tool
