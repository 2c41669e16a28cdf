/*
 * Prints the records in which the chosen field starts with a prefix, as lines of 'list'.
 * runSearch() picks a rule from --by and --fold and gives it to printMatches() or
 * printHeldMatches(), which scan the file and write the lines. The number of matches they return
 * is not looked at, so a search that finds nothing also ends with Done.
 */
#include "tool/commands/Commands.h"

#include "contacts/FoldedPrefixRule.h"
#include "contacts/phone/PhonePrefixRule.h"
#include "tool/commands/PhoneOptions.h"
#include "tool/commands/RecordScan.h"

namespace telkaro::tool {
namespace {

int runSearch(const Invocation &invocation, Streams &streams)
{
    const QString by = invocation.option(QStringLiteral("by"));
    const QString &prefix = invocation.arguments.at(1);
    // Telephone numbers go first because their rule takes a home region in place of a Field.
    // --fold is not looked at on this path.
    if (by == QLatin1String("phone")) {
        // The rule is built before the scan starts, so an unknown --region is refused before the
        // file is opened.
        printHeldMatches(
            invocation, streams, contacts::PhonePrefixRule(prefix, homeRegion(invocation, QStringLiteral("search"))));
        return Done;
    }
    // Whatever is not name counts as surname here, which also covers a missing --by.
    const Field field = by == QLatin1String("name") ? Field::Name : Field::Surname;
    // The two rules differ in which letters they hold equal: with --fold 'soren' finds Søren,
    // without it only a-z match in either case, and ø is not o.
    if (invocation.options.contains(QStringLiteral("fold")))
        printMatches(invocation, streams, contacts::FoldedPrefixRule(prefix, field));
    else
        printMatches(invocation, streams, SearchRule(prefix, field));
    return Done;
}

} // namespace

ToolCommand searchCommand()
{
    const QString file = QStringLiteral("FILE");
    // runSearch() reads PREFIX as argument 1, so it must stay second in the list of arguments
    // below. The names offered for --by must match the strings compared there: a new one without
    // its own branch would search the surname.
    return {QStringLiteral("search"), QStringLiteral("FILE [--by name|surname|phone] [--fold] [--region CC] PREFIX"),
        {file, QStringLiteral("PREFIX")},
        QStringLiteral("Shows the records whose surname (or name, or telephone number) starts with PREFIX."),
        QStringLiteral("Matches as the program's letter-grid search does: blanks around PREFIX are dropped,\n"
                       "the letters a-z match either case, and only the first characters of the field count.\n"
                       "An empty PREFIX matches every record. The lines look as those of 'list', and as\n"
                       "there, if a read fails partway, the lines printed stand, the error follows on\n"
                       "standard error and the exit code is 1.\n"
                       "--by phone: the records whose PHONE1 or PHONE2 starts with PREFIX once both are\n"
                       "written as their national significant numbers, without international or trunk\n"
                       "prefix and country code, as the home region reads them: in Germany '030 12' finds\n"
                       "'+49 30 1234567' and '(030) 1234567'. Numbers those rules cannot read, and all of\n"
                       "them when no home region is known, are compared on their digits only."),
        {{QStringLiteral("by"), {}, {QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("phone")},
             QStringLiteral("FIELD"), QStringLiteral("the field to compare (default: surname)")},
            {QStringLiteral("fold"), {}, {}, {},
                QStringLiteral("compare every letter without its case and its accents (e = é, o = Ø, ss = ß,\n"
                               "      ae = Æ), not only a-z without case; still the first characters")},
            regionOption()},
        runSearch,
        {{QStringLiteral("search anna.tkr sm"),
             QStringLiteral("the records whose surname starts with SM, Sm, sM or sm")},
            {QStringLiteral("search anna.tkr --by name --fold soren"),
                QStringLiteral("the records whose name starts with Soren, Søren or SØREN")},
            {QStringLiteral("search anna.tkr --by phone '030 12' --region DE"),
                QStringLiteral("the records with a Berlin number that starts with 12")},
            {QStringLiteral("search anna.tkr --by name ''"), QStringLiteral("every record, as 'list' shows them")}}};
}

} // namespace telkaro::tool
