/*
 * Collects what a reader hands on; one that failed gives a result with only its error.
 */
#include "contacts/EntryTexts.h"

namespace telkaro::contacts {

ReadResult readAll(const EntryReader &reader)
{
    if (!reader.error().isEmpty())
        return ReadResult::invalid(reader.error());
    ReadResult result;
    reader.readEntries(result);
    return result;
}

} // namespace telkaro::contacts
