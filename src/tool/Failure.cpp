/*
 * Builds the failures that commands throw, each carrying its text and exit code from the start,
 * and puts I/O codes into words.
 */
#include "tool/Failure.h"

#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "tool/Streams.h"

#include <QFileInfo>

namespace telkaro::tool {

Failure::Failure(const QString &text, int exitCode)
    : m_text(text)
    , m_exitCode(exitCode)
{}

Failure::Failure(const QString &file, const QString &why)
    : Failure(file + QStringLiteral(": ") + why, Failed)
{}

Failure Failure::wrongUsage(const QString &what, const QString &command)
{
    // With the command import, the hint is the tool's name followed by import --help.
    const QString hint = command.isEmpty() ? QStringLiteral("%1 --help").arg(kToolName)
                                           : QStringLiteral("%1 %2 --help").arg(kToolName, command);
    return Failure(QStringLiteral("%1\nTry '%2'.").arg(what, hint), WrongUsage);
}

bool isDirectory(const QString &fileName) { return QFileInfo(files::resolve(fileName)).isDir(); }

// Returns the Failure for the caller to throw, whereas check() throws its own and does not look
// for a folder.
Failure ioFailure(const QString &file, const io::IoError &error, const QString &after)
{
    const QString why = isDirectory(file) ? QStringLiteral("Is a directory") : io::errorText(error.code());
    return Failure(file, why + after);
}

void check(int ioCode, const QString &file, const QString &after)
{
    if (ioCode)
        throw Failure(file, io::errorText(ioCode) + after);
}

} // namespace telkaro::tool
