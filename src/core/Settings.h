#pragma once

#include <QString>

// The settings file "telkaro.ini" in the working directory: the default
// directory file and the extension of directory files.
namespace telkaro {

// One file, three spellings: the program creates it as "telkaro.ini", reads it
// as "telkaro.Ini" and writes the default file as "telkaro.INI". They meet on
// one file because the names of the working directory are found without
// regard to case, and the spellings stay as they are because they show in the
// messages that name the file.
inline const QString kSettingsFileName = QStringLiteral("telkaro.ini");
inline const QString kSettingsReadName = QStringLiteral("telkaro.Ini");
inline const QString kSettingsWriteName = QStringLiteral("telkaro.INI");
inline const QString kMissingValue = QStringLiteral("ERROR");

struct SettingsValues
{
    QString defaultBaseName; // "defaultfile", as stored
    QString extension; // "extention", as stored
};

// Writes exactly the default content; throws io::IoError when it cannot.
void CreateDefaultSettingsFile();
// Whatever is missing reads as "ERROR".
SettingsValues ReadSettings();
// False when the value cannot be written.
bool WriteDefaultFileName(const QString &baseName);
// The full name that "Unable to write to %s" shows.
QString settingsWriteName();

// The base name a file command stores: a name's text before its first ".";
// a name without a "." gives an empty base name.
QString baseNameBeforeFirstDot(const QString &name);

} // namespace telkaro
