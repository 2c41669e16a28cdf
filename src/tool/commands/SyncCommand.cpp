#include "tool/commands/Commands.h"

#include "sync/SyncRun.h"

namespace telkaro::tool {
namespace {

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
    const QString &fileName = invocation.arguments.at(0);
    const QString &vdir = invocation.arguments.at(1);
    const bool dryRun = invocation.options.contains(QStringLiteral("dry-run"));
    const sync::SyncReport report = sync::syncWithVdir(fileName, vdir, dryRun);
    for (const QString &line : report.lines)
        streams.say(line);
    for (const QString &note : report.notes)
        streams.tell(vdir + QLatin1Char('/') + note);
    if (report.stopped())
        throw Failure(report.stoppedAt, report.stopReason);
    streams.say(summary(fileName, report.counts, dryRun));
    return Done;
}

} // namespace

ToolCommand syncCommand()
{
    return {QStringLiteral("sync"), QStringLiteral("FILE VDIR [--dry-run]"),
        {QStringLiteral("FILE"), QStringLiteral("VDIR")},
        QStringLiteral("Keeps FILE in step with VDIR, a folder of vCards (one contact a file)."),
        QStringLiteral(
            "Each named entry has a card VDIR/UID.vcf and each card an entry; both are created when missing.\n"
            "A change on one side since the last sync goes to the other; a change on both sides keeps\n"
            "both (the card's values become a second entry). A card keeps every property an entry cannot\n"
            "hold: only N, FN, the TELs the entry took and NOTE change. An entry deleted (blanked, or\n"
            "dropped by the compaction) sends its card to VDIR/.telkaro/trash; a card deleted blanks its\n"
            "entry, after a card of its values went to the trash. Of N and FN only the name that\n"
            "changed changes; the other stays as the card spells it. Lines: '+' added, '~' changed,\n"
            "'-' deleted, '!' conflict or a card that cannot be read. FILE is replaced in one rename\n"
            "under its lock; cards are written beside and renamed; the state and a journal of the\n"
            "sync under way live in VDIR/.telkaro, so a sync stopped at any point is finished by the\n"
            "next without doubles. Removing VDIR/.telkaro starts afresh: the next sync pairs entries\n"
            "and cards as a first sync does, those of equal values and those that agree enough (name,\n"
            "surname, a phone); a card that differs from its entry takes the entry's values and its\n"
            "old version goes to the trash. Nothing is doubled."),
        {{QStringLiteral("dry-run"), {}, {}, {}, QStringLiteral("tell what would change and change nothing")}}, runSync,
        {{QStringLiteral("sync anna.tkr ~/.contacts/anna --dry-run"),
             QStringLiteral("what the next sync would change, on either side")},
            {QStringLiteral("sync anna.tkr ~/.contacts/anna"),
                QStringLiteral("anna.tkr and the cards that vdirsyncer keeps in step with a CardDAV server")}}};
}

} // namespace telkaro::tool
