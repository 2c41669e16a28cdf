#include "core/HelpFile.h"

#include "platform/Faults.h"
#include "platform/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    QFile file(path);
    if (faults::take(FileOp::Open) != 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(content);
}

} // namespace telkaro::help
