/*
 * Reports what is unusual about a directory file and fails when the file is damaged. While
 * checkDirectoryFile goes through the records, it hands them in blocks to PhoneCheck, whose notes
 * are printed as they arrive. The report on the file itself follows once both are done.
 */
#include "tool/commands/Commands.h"

#include "contacts/phone/PhoneCheck.h"
#include "core/FileCheck.h"
#include "platform/IoStatus.h"
#include "tool/commands/PhoneOptions.h"

namespace telkaro::tool {
namespace {

int runCheck(const Invocation &invocation, Streams &streams)
{
    // The lambda below keeps a reference to this name and to the streams, so both must outlive
    // `phones`.
    const QString &fileName = invocation.arguments.at(0);
    // The numbers are notes: they neither damage the file nor change the exit
    // code. They are told as they are found, so that they never wait in memory.
    contacts::PhoneCheck phones(homeRegion(invocation, QStringLiteral("check")),
        invocation.options.contains(QStringLiteral("strict")), [&](const QStringList &lines) {
            for (const QString &line : lines)
                streams.say(fileName + QStringLiteral(": ") + line);
        });
    // Declared outside the try block because it is described after the phone check has finished.
    CheckReport report;
    try {
        report = checkDirectoryFile(fileName,
            [&phones](qint64 first, const char *records, qint64 count) { phones.add(first, records, count); });
    } catch (const io::IoError &error) {
        throw ioFailure(fileName, error);
    }
    // Called after the last block and before the report, so that notes still held back come ahead
    // of the report's lines.
    phones.finish();
    for (const QString &line : report.describe())
        streams.say(fileName + QStringLiteral(": ") + line);
    // Comes after the printing, so that the user sees what is damaged before the command fails.
    if (report.damaged())
        throw Failure(fileName, QStringLiteral("the file is damaged"));
    return Done;
}

} // namespace

ToolCommand checkCommand()
{
    const QString file = QStringLiteral("FILE");
    // The option names here must match the strings runCheck looks up; `strict` is tested by name
    // there.
    return {QStringLiteral("check"), QStringLiteral("FILE [--strict] [--region CC]"), {file},
        QStringLiteral("Tells what is unusual about FILE."),
        QStringLiteral("Reports the record count, a partial record at the end, length bytes above a field's\n"
                       "capacity, and the nameless and blank records. Names each PHONE1 and PHONE2 that the\n"
                       "home region's dialling rules find not possible (too long or too short for its\n"
                       "country); a local number without its area code is possible. Exits with 1 when the\n"
                       "file is damaged (a partial record or a length above capacity), with 0 otherwise:\n"
                       "the numbers are notes, and check never changes the file."),
        {{QStringLiteral("strict"), {}, {}, {},
             QStringLiteral("also name the numbers of no range their country has given out ('0171 123'),\n"
                            "      and so every local number without its area code")},
            regionOption()},
        runCheck,
        {{QStringLiteral("check anna.tkr"), QStringLiteral("the record count and what is unusual about the file")},
            {QStringLiteral("check anna.tkr --strict --region DE"),
                QStringLiteral("also every number a phone in Germany could not call")}}};
}

} // namespace telkaro::tool
