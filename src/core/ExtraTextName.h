#pragma once

#include <QString>

namespace telkaro {

// The name of an entry's extra-text file: its NAME immediately followed by its
// SURNAME, nothing trimmed or converted, used as a plain file name in the
// working directory. The few texts that would reach another directory take
// look-alike characters instead:
//   "/"  -> U+2215 DIVISION SLASH
//   NUL  -> U+2400 SYMBOL FOR NULL
//   the whole name "." or ".." -> U+2024 ONE DOT LEADER, U+2025 TWO DOT LEADER
// No record text can hold those characters (records are Windows-1252 bytes),
// so two entries never share a file through the mapping, every name that was
// usable already stays as it is, and a directory listing still reads like the
// entry. "\" is an ordinary character of a file name here. An entry without
// NAME and SURNAME gives the empty text: it names no file.
QString extraTextFileName(const QString &name, const QString &surname);

} // namespace telkaro
