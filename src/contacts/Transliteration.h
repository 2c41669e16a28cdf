#pragma once

#include <QString>

namespace telkaro::contacts {

// The text with each run of characters that Windows-1252 cannot hold
// written in Latin letters by ICU's "Any-Latin; Latin-ASCII" (김민준 becomes
// gimminjun, Αλέξανδρος Alexandros); every other character stays as it is,
// so that "Søren" keeps its ø. What ICU cannot write in Latin stays too.
QString transliteratedForWindows1252(const QString &text);

} // namespace telkaro::contacts
