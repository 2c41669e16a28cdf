#pragma once

#include <QString>
#include <QStringList>

// File names as the program sees them: letter case (a-z) does not matter, and
// only files count, never directories.
namespace telkaro::files {

// The name of an existing file that `path` designates: `path` itself when it
// exists as written, otherwise the entry of its directory whose name differs
// only in letter case; `path` unchanged when there is none.
QString resolve(const QString &path);

// The file `path` leads to: `path` as resolve() finds it, or for a link the
// file at the end of its chain, by its full path. A link that leads nowhere
// gives the link.
QString followLinks(const QString &path);

// True when a file (not a directory) matches; the last component may hold '*'.
bool exists(const QString &pattern);

// The ordinary files of `dir` (no directories, no hidden files) matching the
// pattern, sorted by name.
QStringList list(const QString &dir, const QString &pattern);

bool matchesPattern(QStringView name, QStringView pattern);

// A file without any write permission bit is read-only, even for root, as a
// read-only attribute would be.
bool isReadOnly(const QString &path);

QString workingDirectory();
// The working directory, "/" and the name.
QString inWorkingDirectory(const QString &name);

} // namespace telkaro::files
