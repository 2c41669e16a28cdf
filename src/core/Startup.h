#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <QStringList>

// Start-up's choice of the current file, and the sample file that is written
// afresh at every start. Plain functions of the arguments and the working
// directory, so that they run without a window.
namespace telkaro {

struct StartupChoice
{
    QString currentFile;
    QString extension;
};

// The extension as the program uses it: first 50 characters, A-Z lowered,
// and never a character that would make a name reach another directory.
QString extensionFromSetting(const QString &stored);

QString sampleFileName(const QString &extension);
EntryRecord sampleEntry();

// The directory file the parameters name, joined with single blanks, reduced
// to a plain name in the working directory; the sample file's name when no
// such file exists.
QString currentFileFromCommandLine(const QStringList &parameters, const QString &extension);
QString currentFileFromSettings(const QString &defaultBaseName, const QString &extension);

// Writes the sample file afresh; returns the current file name, replaced by the
// sample file's name when no other directory file exists. Throws io::IoError
// when the sample file cannot be written.
QString WriteSampleFile(const QString &extension, const QString &currentFileName);

bool IsSampleFile(const QString &name);

// The settings, the current file and the sample file, in start-up's order.
// Throws io::IoError when the settings or the sample file cannot be written.
StartupChoice settleCurrentFile(const QStringList &parameters);

} // namespace telkaro
