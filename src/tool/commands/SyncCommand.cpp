/*
 * Describes the command that brings an entry file and a folder of cards into step, and runs it.
 * syncCommand() returns the data by which the tool lists, documents and starts the command, with
 * runSync as its handler. runSync turns the invocation into options, leaves the whole job to
 * sync::syncWithVdir and then only reports: lines, notes, and last either a failure or the line
 * built by summary().
 */
#include "tool/commands/Commands.h"

#include "sync/SyncRun.h"
#include "tool/commands/PhoneOptions.h"

namespace telkaro::tool {
namespace {

// QString::arg fills the lowest-numbered marker still left, so the calls must stay in the order of
// %1 to %9. A count added in the middle means renumbering the markers after it.
QString summary(const QString &fileName, const sync::SyncCounts &counts, bool dryRun)
{
    return QStringLiteral("%1: cards %2 added, %3 changed, %4 to the trash; entries %5 added, %6 changed, %7 blanked; "
                          "%8 conflicts%9")
        .arg(fileName)
        .arg(counts.cardsAdded)
        .arg(counts.cardsChanged)
        .arg(counts.cardsTrashed)
        .arg(counts.entriesAdded)
        .arg(counts.entriesChanged)
        .arg(counts.entriesBlanked)
        .arg(counts.conflicts)
        .arg(dryRun ? QStringLiteral(" (dry run: nothing was changed)") : QString());
}

int runSync(const Invocation &invocation, Streams &streams)
{
    // The order of the two arguments is the one syncCommand() declares, FILE then VDIR. at() needs
    // an index that exists, so both must have been given before this handler is called.
    const QString &fileName = invocation.arguments.at(0);
    const QString &vdir = invocation.arguments.at(1);
    sync::SyncOptions options;
    // A switch without a value, so only its presence counts; restore on the next line carries a
    // card's name.
    options.dryRun = invocation.options.contains(QStringLiteral("dry-run"));
    options.restore = invocation.option(QStringLiteral("restore"));
    options.phones = {phoneFormat(invocation), homeRegion(invocation, QStringLiteral("sync"))};
    const sync::SyncReport report = sync::syncWithVdir(fileName, vdir, options);
    // Reported before the check for a stop, so that a sync that ended early still tells what it
    // had done by then.
    for (const QString &line : report.lines)
        streams.say(line);
    for (const QString &note : report.notes)
        streams.tell(vdir + QLatin1Char('/') + note);
    // Throwing here skips the summary, whose counts would otherwise read like those of a finished
    // sync.
    if (report.stopped())
        throw Failure(report.stoppedAt, report.stopReason);
    streams.say(summary(fileName, report.counts, options.dryRun));
    // Conflicts do not change the exit code; they show in the lines and in the summary's count.
    return Done;
}

} // namespace

ToolCommand syncCommand()
{
    // The braces fill ToolCommand by position: name, usage, arguments, short and long help,
    // options, handler, examples. The option names must stay the strings that runSync looks up.
    // The %1 in the long help takes sync::kTrashDays, so the text follows the constant.
    return {QStringLiteral("sync"),
        QStringLiteral("FILE VDIR [--dry-run] [--restore NAME] [--phone-format FORM] [--region CC]"),
        {QStringLiteral("FILE"), QStringLiteral("VDIR")},
        QStringLiteral("Keeps FILE in step with VDIR, a folder of vCards (one contact a file)."),
        QStringLiteral(
            "Each named entry has a card VDIR/UID.vcf and each card an entry; both are created when missing.\n"
            "A change on one side since the last sync goes to the other; a change on both sides keeps\n"
            "both (the card's values become a second entry). A card keeps every property an entry cannot\n"
            "hold: only N, FN, the TELs the entry took and NOTE change. An entry deleted (blanked, or\n"
            "dropped by the compaction) sends its card to VDIR/.telkaro/trash; a card deleted blanks its\n"
            "entry, after the card as last synced (kept as a link in VDIR/.telkaro/synced) went to\n"
            "the trash whole. Of N and FN only the name that changed changes; the other stays as the\n"
            "card spells it. The trash keeps a card for %1 days; --restore puts it back whole (every\n"
            "property kept) and makes its entry again.\n"
            "Lines: '+' added, '~' changed, '-' deleted, each once it is done; '!' a conflict, or a\n"
            "card that is not synced (unreadable, no file, or a name that is no UTF-8 or holds a\n"
            "control character). FILE is replaced in one rename under its lock; cards are written\n"
            "beside and renamed; the state and a journal of the sync under way live in VDIR/.telkaro,\n"
            "so a sync stopped at any point is finished by the next without doubles; it tells what it\n"
            "did, then why. Removing VDIR/.telkaro starts afresh: the next sync pairs entries and\n"
            "cards as a first sync does, those of equal values and those that agree enough (name,\n"
            "surname, a phone); a card that differs from its entry takes the entry's values and its\n"
            "old version goes to the trash. Nothing is doubled.\n"
            "--phone-format writes the numbers an entry takes from a card in one form; a TEL;VALUE=uri\n"
            "is always written as an RFC 3966 tel: URI (tel:+49301234567), whatever the form.")
            .arg(sync::kTrashDays),
        {{QStringLiteral("dry-run"), {}, {}, {}, QStringLiteral("tell what would change and change nothing")},
            {QStringLiteral("restore"), {}, {}, QStringLiteral("NAME"),
                QStringLiteral("first put the card NAME of VDIR/.telkaro/trash back into VDIR")},
            phoneFormatOption(), regionOption()},
        runSync,
        {{QStringLiteral("sync anna.tkr ~/.contacts/anna --dry-run"),
             QStringLiteral("what the next sync would change, on either side")},
            {QStringLiteral("sync anna.tkr ~/.contacts/anna"),
                QStringLiteral("anna.tkr and the cards that vdirsyncer keeps in step with a CardDAV server")},
            {QStringLiteral("sync anna.tkr ~/.contacts/anna --restore 1f0c9a2e.vcf"),
                QStringLiteral("a deleted contact back on both sides, its card with every property")}}};
}

} // namespace telkaro::tool
