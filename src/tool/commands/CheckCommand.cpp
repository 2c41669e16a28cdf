#include "tool/commands/Commands.h"

#include "core/FileCheck.h"
#include "platform/IoStatus.h"

namespace telkaro::tool {
namespace {

int runCheck(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    CheckReport report;
    try {
        report = checkDirectoryFile(fileName);
    } catch (const io::IoError &error) {
        throw ioFailure(fileName, error);
    }
    for (const QString &line : report.describe())
        streams.say(fileName + QStringLiteral(": ") + line);
    if (report.damaged())
        throw Failure(fileName, QStringLiteral("the file is damaged"));
    return Done;
}

} // namespace

ToolCommand checkCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("check"), QStringLiteral("FILE"), {file},
        QStringLiteral("Tells what is unusual about FILE."),
        QStringLiteral("Reports the record count, a partial record at the end, length bytes above a field's\n"
                       "capacity, and the nameless and blank records. Exits with 1 when the file is damaged\n"
                       "(a partial record or a length above capacity), with 0 otherwise."),
        {}, runCheck,
        {{QStringLiteral("check anna.tkr"), QStringLiteral("the record count and what is unusual about the file")}}};
}

} // namespace telkaro::tool
