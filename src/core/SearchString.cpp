/*
 * Makes the single-step edits of the search string, returning the result and leaving the argument
 * unchanged.
 */
#include "core/SearchString.h"

#include "platform/TextRules.h"

namespace telkaro {

QString withLetterAppended(const QString &searchString, const QString &letter)
{
    if (searchString.size() >= kSearchStringCapacity)
        return searchString;
    return searchString + letter;
}

QString withoutLastCharacter(const QString &searchString)
{
    const QString trimmed = text::trimBlanks(searchString);
    // On an empty string this is left(-1), for which Qt returns the whole string, here still
    // empty.
    return trimmed.left(trimmed.size() - 1);
}

} // namespace telkaro
