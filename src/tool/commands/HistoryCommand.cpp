/*
 * Lists what the history of a directory file holds, or empties it. runHistory() reads the options
 * and goes on to either forget() or listHistory(); the listing walks the entries from the last to
 * the first and prints one tab-separated line for each that is neither a restore nor older than
 * --since. An I/O error on either path is caught in one place and told under the name of the
 * history file.
 */
#include "tool/commands/Commands.h"

#include "core/DirectoryFile.h"
#include "core/History.h"
#include "core/HistoryRestore.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"

#include <QDateTime>
#include <QFileInfo>

namespace telkaro::tool {
namespace {

// The record's values, each on the one line of its tab-separated column.
QStringList fieldsOf(const EntryRecord &record)
{
    QStringList fields;
    for (const Field field : kAllFields)
        fields.append(text::controlsAsBlanks(record.text(field)));
    return fields;
}

QString quotedFields(const EntryRecord &record)
{
    // The separator closes one quote and opens the next, so the values a and b come out as "a"
    // "b", and an empty value still shows as "".
    return QLatin1Char('"') + fieldsOf(record).join(QStringLiteral("\" \"")) + QLatin1Char('"');
}

QString whatHappened(const HistoryEntry &entry)
{
    // The columns of the line hold the values from before, so a changed entry gets its new ones
    // here.
    if (entry.kind == HistoryKind::Changed)
        return entry.whatHappened() + QStringLiteral(" to ") + quotedFields(entry.after);
    return entry.whatHappened();
}

// Newest first; a restore is told on the line of the entry it brought back.
void listHistory(const std::vector<HistoryEntry> &entries, qint64 since, Streams &streams)
{
    // The key is the serial of the entry that was brought back; one entry can have several record
    // numbers, as it may be restored more than once.
    const QMultiHash<qint64, qint64> restoredAs = restoredRecords(entries);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Restores get no line of their own because restoredAs has them already. An entry whose
        // time equals `since` is still listed.
        if (entry->kind == HistoryKind::Restored || entry->time < since)
            continue;
        QString what = whatHappened(*entry);
        if (entry->status == HistoryStatus::NotDone)
            what += QStringLiteral("; not done");
        QList<qint64> records = restoredAs.values(entry->serial);
        // The hash promises no ascending order, so the numbers are sorted: 7 and 3 are told as
        // record 3, then record 7.
        std::sort(records.begin(), records.end());
        for (const qint64 record : records)
            what += QStringLiteral("; brought back as record %1").arg(record);
        const QString time
            = QDateTime::fromMSecsSinceEpoch(entry->time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QStringList columns{QString::number(entry->serial), time};
        columns += fieldsOf(entry->before);
        columns.append(what);
        streams.say(columns.join(QLatin1Char('\t')));
    }
}

qint64 sinceOption(const Invocation &invocation)
{
    if (!invocation.options.contains(QStringLiteral("since")))
        return 0;
    const QString value = invocation.option(QStringLiteral("since"));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    // A date of the wrong form and one that does not exist, such as 2024-02-30, both come out
    // invalid and are refused.
    if (!date.isValid())
        throw Failure::wrongUsage(
            QStringLiteral("--since takes a date as YYYY-MM-DD, not '%1'").arg(value), QStringLiteral("history"));
    // The day starts at local midnight, in milliseconds, which fits the local times the listing
    // prints: --since 2024-05-01 takes in an entry of 00:00:00 that day.
    return date.startOfDay().toMSecsSinceEpoch();
}

// Under the directory file's lock, so that no change is on its way into the
// history while it goes.
void forget(const QString &fileName, Streams &streams)
{
    // Declared outside the block below so that the file is still open when the history is emptied.
    // Where no regular file is found, nothing is opened and the history is emptied all the same.
    DirectoryFile file(fileName);
    if (QFileInfo(files::resolve(fileName)).isFile()) {
        file.openExisting();
        io::report();
    }
    History(fileName).forget();
    streams.say(QStringLiteral("%1: its history is empty now").arg(fileName));
}

int runHistory(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    // Read before the choice between the two paths, so a wrong --since stops the command before
    // --forget can empty anything.
    const qint64 since = sinceOption(invocation);
    try {
        if (invocation.options.contains(QStringLiteral("forget")))
            forget(fileName, streams);
        else
            listHistory(History(fileName).read(), since, streams);
    } catch (const io::IoError &error) {
        throw ioFailure(History::fileNameFor(fileName), error);
    }
    return Done;
}

} // namespace

ToolCommand historyCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("history"), QStringLiteral("FILE [--since DATE] [--forget]"), {file},
        QStringLiteral("Shows the entries of FILE that were changed, deleted or dropped, newest first."),
        QStringLiteral("The history is the hidden file .FILE.history beside FILE. Before a DONE overwrites or\n"
                       "blanks an entry, a compaction drops a deleted entry that still holds a surname, a phone\n"
                       "or a comment, or a sync blanks an entry whose card was deleted, the entry as it was goes\n"
                       "there. Each line holds the entry's number (for 'restore'), the time, NAME, SURNAME,\n"
                       "PHONE1, PHONE2 and COMMENTS as they were, and what became of it, separated by tabs.\n"
                       "\"not done\" marks a change that was stopped before it reached FILE. The history keeps\n"
                       "90 days and at most 10 MB, the oldest entries going first, and is as private as FILE."),
        {{QStringLiteral("since"), {}, {}, QStringLiteral("DATE"),
             QStringLiteral("only the changes from DATE (YYYY-MM-DD) on")},
            {QStringLiteral("forget"), {}, {}, {}, QStringLiteral("empty the history, for good")}},
        runHistory,
        {{QStringLiteral("history anna.tkr"), QStringLiteral("every change the history of anna.tkr holds")},
            {QStringLiteral("history anna.tkr --since 2024-05-01"),
                QStringLiteral("the changes since the first of May 2024")},
            {QStringLiteral("history anna.tkr --forget"),
                QStringLiteral("the deleted entries of anna.tkr gone for good")}}};
}

} // namespace telkaro::tool
