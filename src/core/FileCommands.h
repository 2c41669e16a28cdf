#pragma once

#include <QString>

// The file work behind NEW, OPEN and SAVE AS, without a window: the names
// they build and the files they make. The main window's file panel asks the
// questions and sets the captions around these.
namespace telkaro {

// N for NEW and SAVE AS: the typed name without blanks at either end, ".",
// the extension, first 50 characters. Empty when only blanks were typed.
QString newFileName(const QString &typedName, const QString &extension);

// OPEN: the list's directory, a "/" unless it ends with one, and the name as
// the list shows it; empty when no file is chosen.
QString listedFileFullName(const QString &directory, const QString &fileName);

// OPEN's default file: the chosen file's own name (after its last "/") up to
// its first ".", so a long path never yields a directory's name.
QString openedFileBaseName(const QString &fullName);

// NEW: the sample file takes the name N, replacing a file of that name. After
// an earlier NEW has used the sample file up, N is made holding the sample
// entry as its only record, so every new file starts alike. N naming the
// sample file itself leaves it as it is. Throws io::IoError; N is then as it was.
void makeNewFile(const QString &newName, const QString &extension);

// SAVE AS: N becomes a whole copy of the current file, or stays as it was when
// the copy fails (io::IoError). N naming the current file itself changes nothing.
void copyCurrentFile(const QString &currentFile, const QString &newName);

} // namespace telkaro
