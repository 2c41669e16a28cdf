#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>

namespace telkaro::tool {

// Appends one line for `list` and `search`: the record number and the five
// values, separated by tabs, in UTF-8. Control characters inside a value are
// shown as blanks, so that every record stays on one line.
void appendListingLine(QByteArray &out, qint64 recordNumber, const EntryRecord &record);

} // namespace telkaro::tool
