#include "core/HelpFile.h"

#include "core/HelpPageLimits.h"
#include "platform/FileNames.h"
#include "platform/SafeSave.h"

#include <QCoreApplication>
#include <QDir>

namespace telkaro::help {

QStringList helpFileFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {
        files::workingDirectory(), programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../share/telkaro"))};
}

QString findHelpFile(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QStringList matching = files::list(folder, kHelpFileName);
        if (!matching.isEmpty())
            return QDir(folder).filePath(matching.first());
    }
    return {};
}

std::optional<QString> readHelpFile(const QString &path)
{
    QByteArray content;
    // A file of any length may carry the name; past this much it cannot be shown anyway.
    if (files::readAll(path, content, kMaxPageBytes + 1) != 0)
        return std::nullopt;
    return QString::fromUtf8(content);
}

} // namespace telkaro::help
