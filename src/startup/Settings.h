#pragma once

#include <QString>

// The settings file "telkaro.ini" in the working directory: the default
// directory file and the extension of directory files.
namespace telkaro {

inline const QString kSettingsFileName = QStringLiteral("telkaro.ini");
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
