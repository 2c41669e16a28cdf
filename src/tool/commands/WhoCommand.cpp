/*
 * Looks up which entries of a file hold a telephone number and writes them as lines or in an
 * export format. runWho builds one SamePhoneRule from the number and the home region, then passes
 * it to writeHeldMatches with the writer that fits the wanted format. The count that comes back
 * decides the exit code. whoCommand() ties this handler to its help text and options.
 */
#include "tool/commands/Commands.h"

#include "contacts/phone/SamePhoneRule.h"
#include "tool/commands/ExportedEntries.h"
#include "tool/commands/FormatOption.h"
#include "tool/commands/PhoneOptions.h"
#include "tool/commands/RecordScan.h"

namespace telkaro::tool {
namespace {

// Exit code 0 when an entry has the number, 1 when none has, so that a
// caller-ID script can test it.
int runWho(const Invocation &invocation, Streams &streams)
{
    const contacts::SamePhoneRule rule(invocation.arguments.at(1), homeRegion(invocation, QStringLiteral("who")));
    // Checked before a writer exists, so a number with too few digits gives a usage failure and no
    // output.
    if (!rule.isUsable()) {
        throw Failure::wrongUsage(
            QStringLiteral("NUMBER must have at least %1 digits").arg(SameNumberRule::kLeastDigits),
            QStringLiteral("who"));
    }
    const QString format = invocation.option(QStringLiteral("format"));
    qint64 found = 0;
    // Without --format the entries come as plain lines. Both branches run the same search with the
    // same rule, so the format cannot change which entries are found.
    if (format.isEmpty()) {
        ListingWriter lines(streams.out);
        writeHeldMatches(invocation, rule, lines, found);
    } else {
        // The flag is true for csv alone; the other value the usage offers, vcard, arrives here as
        // false.
        ExportedEntries entries(streams.out, format == QLatin1String("csv"), streams, invocation.arguments.at(0));
        writeHeldMatches(invocation, rule, entries, found);
    }
    // A search without a match is no error and prints no message here; the code alone tells the
    // caller.
    return found == 0 ? Failed : Done;
}

// For scripts: who writes its entries as export would.
ToolOption whoFormatOption()
{
    // Works on a copy of the shared option, so making it optional here leaves it as it is for
    // other commands. The sentence put before the help explains what leaving it out means.
    ToolOption option = formatOption();
    option.required = false;
    option.help = QStringLiteral("write the entries as export does instead of as lines:\n      ") + option.help;
    return option;
}

} // namespace

ToolCommand whoCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("who"), QStringLiteral("FILE NUMBER [--format csv|vcard] [--region CC]"),
        {file, QStringLiteral("NUMBER")},
        QStringLiteral("Shows the entries whose PHONE1 or PHONE2 is the telephone number NUMBER."),
        QStringLiteral("With a home region, numbers are read as a phone there reads them: in Germany\n"
                       "'(030) 1234567', '030/123 45 67', '0049 30 1234567' and '+49 30 1234567' are one\n"
                       "number, and so is '1234567' (a local number without its area code) or the number\n"
                       "with an extension ('x12', 'ext. 12'); short and emergency numbers (110, 112,\n"
                       "116117) are never taken for the end of a longer one. A stored number those rules\n"
                       "cannot read, and every number when no home region is known, is compared on its\n"
                       "digits only: two numbers are the same when the digits of one end with those of the\n"
                       "other and the shorter has at least 6 digits, so '+45 33 12 34 56', '0045 33123456'\n"
                       "and '33-12-34-56' find each other. Nameless records (deleted entries) are left out.\n"
                       "The lines look as those of 'list'. Exits with 0 when an entry has the number, with\n"
                       "1 when none has (or on a failure, told on standard error), with 2 on wrong usage."),
        {whoFormatOption(), regionOption()}, runWho,
        {{QStringLiteral("who anna.tkr '0045 33123456'"),
             QStringLiteral("the entry of the caller, whether it holds +45 3312 3456 or 33-12-34-56")},
            {QStringLiteral("who anna.tkr '+49 30 1234567' --region DE"),
                QStringLiteral("the entry that holds (030) 1234567, 030/123 45 67 or +49 30 1234567")},
            {QStringLiteral("who anna.tkr 33123456 --format vcard"), QStringLiteral("the caller's entry as a vCard")}}};
}

} // namespace telkaro::tool
