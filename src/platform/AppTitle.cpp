/*
 * Turns an executable's path into a caption and holds one process-wide title, "Telkaro" until a
 * caller replaces it.
 */
#include "platform/AppTitle.h"

#include <QFileInfo>

namespace telkaro {
namespace {

QString &storedTitle()
{
    static QString title = QStringLiteral("Telkaro");
    return title;
}

} // namespace

QString applicationTitleFor(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension, so ".tool" stays whole.
    if (dot > 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

void setApplicationTitle(const QString &title) { storedTitle() = title; }
QString applicationTitle() { return storedTitle(); }

} // namespace telkaro
