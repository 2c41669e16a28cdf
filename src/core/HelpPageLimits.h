#pragma once

#include <QStringView>

// What the help viewer's rich-text engine can lay out at once. Its cost is
// not linear in the page: an element nested in n others costs n, a word of
// n characters costs n squared, each level of nested tables lays its cells
// out about twice more, and every style rule is matched against every
// element. A help file is the user's to replace, so one written against any
// of these would hold the program for minutes; a page within the limits
// shows in well under a second.
namespace telkaro::help {

// The longest page that can fit, in characters. UTF-8 takes at most four
// bytes for one, so a file longer than kMaxPageBytes cannot fit either and
// need not be read further.
constexpr qsizetype kMaxPageCharacters = qsizetype(256) * 1024; // sixteen times the program's own help file
constexpr qint64 kMaxPageBytes = 4 * kMaxPageCharacters;

// True when `page` stays within every limit.
bool fitsTheViewer(QStringView page);

} // namespace telkaro::help
