#include "tool/commands/Commands.h"

#include "core/SameNumberRule.h"
#include "tool/commands/ExportedEntries.h"
#include "tool/commands/FormatOption.h"
#include "tool/commands/RecordScan.h"

namespace telkaro::tool {
namespace {

// Exit code 0 when an entry has the number, 1 when none has, so that a
// caller-ID script can test it.
int runWho(const Invocation &invocation, Streams &streams)
{
    const SameNumberRule rule(invocation.arguments.at(1));
    if (!rule.isUsable()) {
        throw Failure::wrongUsage(
            QStringLiteral("NUMBER must have at least %1 digits").arg(SameNumberRule::kLeastDigits),
            QStringLiteral("who"));
    }
    const QString format = invocation.option(QStringLiteral("format"));
    qint64 found = 0;
    if (format.isEmpty()) {
        ListingWriter lines(streams.out);
        writeMatches(invocation, rule, lines, found);
    } else {
        ExportedEntries entries(streams.out, format == QLatin1String("csv"), streams, invocation.arguments.at(0));
        writeMatches(invocation, rule, entries, found);
    }
    return found == 0 ? Failed : Done;
}

// For scripts: who writes its entries as export would.
ToolOption whoFormatOption()
{
    ToolOption option = formatOption();
    option.required = false;
    option.help = QStringLiteral("write the entries as export does instead of as lines:\n      ") + option.help;
    return option;
}

} // namespace

ToolCommand whoCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("who"), QStringLiteral("FILE NUMBER [--format csv|vcard]"), {file, QStringLiteral("NUMBER")},
        QStringLiteral("Shows the entries whose PHONE1 or PHONE2 is the telephone number NUMBER."),
        QStringLiteral("Numbers are compared on their digits only; blanks, dashes, dots, slashes, brackets\n"
                       "and every other character are ignored. Two numbers are the same when the digits of\n"
                       "one end with those of the other and the shorter has at least 6 digits, so\n"
                       "'+45 33 12 34 56', '0045 33123456' and '33-12-34-56' find each other. Nameless\n"
                       "records (deleted entries) are left out. The lines look as those of 'list'.\n"
                       "Exits with 0 when an entry has the number, with 1 when none has (or on a\n"
                       "failure, told on standard error), with 2 on wrong usage."),
        {whoFormatOption()}, runWho,
        {{QStringLiteral("who anna.tkr '0045 33123456'"),
             QStringLiteral("the entry of the caller, whether it holds +45 3312 3456 or 33-12-34-56")},
            {QStringLiteral("who anna.tkr 33123456 --format vcard"), QStringLiteral("the caller's entry as a vCard")}}};
}

} // namespace telkaro::tool
