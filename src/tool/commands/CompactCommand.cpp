/*
 * Compacts one directory file and turns an input or output error into the command's failure.
 * Success prints nothing, so the streams go unused.
 */
#include "tool/commands/Commands.h"

#include "core/Compaction.h"
#include "platform/IoStatus.h"

namespace telkaro::tool {
namespace {

int runCompact(const Invocation &invocation, Streams &)
{
    const QString &fileName = invocation.arguments.at(0);
    try {
        // Beside the file under a name of its own, so that it never meets another process's temporary file.
        compactDirectoryFile(fileName, QString());
    } catch (const io::IoError &error) {
        // This promise to the user rests on compactDirectoryFile putting the new file in place as
        // its last step; a change there has to keep the message true.
        throw ioFailure(fileName, error, QStringLiteral("; the file is unchanged"));
    }
    return Done;
}

} // namespace

ToolCommand compactCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("compact"), QStringLiteral("FILE"), {file},
        QStringLiteral("Drops the nameless records of FILE, as the program does when it closes."),
        QStringLiteral("The other records keep their order; a file left with fewer than two records gets two\n"
                       "blank ones. The new file is written beside FILE as quib.da1 and takes its place in one\n"
                       "rename, so a failure leaves FILE as it was."),
        {}, runCompact, {{QStringLiteral("compact anna.tkr"), QStringLiteral("anna.tkr without its deleted entries")}}};
}

} // namespace telkaro::tool
