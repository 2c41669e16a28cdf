#pragma once

#include <QString>

// The search string the letter grid and its buttons build in the main window.
namespace telkaro {

constexpr int kSearchStringCapacity = 16;

// A chosen letter joins the search string unless it holds 16 characters already.
QString withLetterAppended(const QString &searchString, const QString &letter);

// "Clear last character": blanks (codes 0-32) go from both ends first, then
// the last character left goes too.
QString withoutLastCharacter(const QString &searchString);

} // namespace telkaro
