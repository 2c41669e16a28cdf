#pragma once

#include <QString>

class QTextDocument;

namespace telkaro::testing {

// A document's text with the formatting the RTF codec carries, one line per
// paragraph, so that a whole document compares in one QCOMPARE:
//   "center:plain [b|bold] [i,20pt,#ff0000|red]"
// Paragraphs other than left-aligned start with "center:", "right:" or
// "justify:"; a run differing from the document's default font shows its
// attributes (b, i, u, s, size, colour) before '|'; an empty paragraph whose
// mark is formatted shows "[attributes|]". Tabs read "<tab>", line breaks
// "<br>". Font families are left out (tests check them on their own).
QString documentMarkup(const QTextDocument &document);

// Gives the document the default font "TestDefault" at 12 points, the size
// RTF assumes without \fs, so that markups do not depend on the platform.
void useTestDefaultFont(QTextDocument &document);

} // namespace telkaro::testing
