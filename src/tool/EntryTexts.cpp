/*
 * Collects a reader's entries into one result and gives fields their names. A reader's error is
 * asked for first, so an invalid input yields the error and no entries.
 */
#include "tool/EntryTexts.h"

namespace telkaro::tool {

ReadResult readAll(const EntryReader &reader)
{
    if (!reader.error().isEmpty())
        return ReadResult::invalid(reader.error());
    ReadResult result;
    reader.readEntries(result);
    return result;
}

QString fieldKey(Field field)
{
    switch (field) {
    case Field::Name:
        return QStringLiteral("name");
    case Field::Surname:
        return QStringLiteral("surname");
    case Field::Phone1:
        return QStringLiteral("phone1");
    case Field::Phone2:
        return QStringLiteral("phone2");
    case Field::Comments:
        return QStringLiteral("comments");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace telkaro::tool
