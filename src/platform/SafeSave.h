#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that never leave half a file: the new content goes to a
// temporary file beside the target, reaches the disk, and then takes the
// target's name in one rename. Until that rename the old file is untouched.
namespace telkaro::files {

// Each returns 0 on success, otherwise the I/O code of the failure.
int saveAtomically(const QString &target, const QByteArray &content);
int copyAtomically(const QString &source, const QString &target);

// Reads a whole file; returns 0 or the I/O code.
int readAll(const QString &path, QByteArray &content);

} // namespace telkaro::files
