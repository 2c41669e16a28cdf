/*
 * Creates, reads and updates the small settings file that names the default directory file and the
 * extension. Reading never fails outwardly, since a missing value comes back as "ERROR"; creating
 * throws, and updating returns false on failure.
 */
#include "core/Settings.h"

#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/ProfileFile.h"
#include "platform/SafeSave.h"

namespace telkaro {
namespace {

const QString kSection = QStringLiteral("filenames");
const QString kDefaultFileKey = QStringLiteral("defaultfile");
// This spelling is the key in the file and in the default content below; changing it here alone
// would make the extension read as "ERROR".
const QString kExtensionKey = QStringLiteral("extention");

} // namespace

void CreateDefaultSettingsFile()
{
    static const QByteArray kDefaultContent = QByteArrayLiteral("\r\n"
                                                                "[filenames]\r\n"
                                                                "extention=tkr\r\n"
                                                                "defaultfile=karvo\r\n"
                                                                "\r\n");
    // A code of 0 means the file was saved; any other becomes the exception.
    if (const int code = files::saveAtomically(kSettingsFileName, kDefaultContent))
        throw io::IoError(code);
}

SettingsValues ReadSettings()
{
    const ProfileText file = ProfileFile(files::inWorkingDirectory(kSettingsReadName)).read();
    SettingsValues values;
    values.defaultBaseName = file.value(kSection, kDefaultFileKey, kMissingValue);
    values.extension = file.value(kSection, kExtensionKey, kMissingValue);
    return values;
}

QString settingsWriteName() { return files::inWorkingDirectory(kSettingsWriteName); }

bool WriteDefaultFileName(const QString &baseName)
{
    return ProfileFile(settingsWriteName()).writeString(kSection, kDefaultFileKey, baseName);
}

QString baseNameBeforeFirstDot(const QString &name)
{
    // The first dot counts, so "work.old.tkr" gives "work", and ".tkr" gives an empty name just as
    // "work" does.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

} // namespace telkaro
