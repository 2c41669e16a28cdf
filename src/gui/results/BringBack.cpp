/*
 * Reads the latest deleted entries from a directory file's history and restores the one the user
 * picks. The vector from offered is meant to be handed to choose, which turns each entry into one
 * line of text and uses the picked line's number as an index into that same vector. The picked
 * entry then goes to bringBack, which restores it by its serial and reports success or failure in
 * a box. No entries are kept between calls; the only state is the parent widget for the boxes.
 */
#include "gui/results/BringBack.h"

#include "core/HistoryRestore.h"
#include "core/Startup.h"
#include "gui/BusyCursor.h"
#include "gui/SampleFileRefusal.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"
#include "platform/widgets/MessageBoxes.h"

#include <QDateTime>
#include <QFileInfo>

namespace telkaro {
namespace {

// A field on one line of the list: control characters become blanks.
QString shown(const EntryRecord &record, Field field)
{
    // simplified also trims the ends and folds runs of blanks, so a field of nothing but blanks
    // comes out empty. The isEmpty tests below count on that.
    return text::controlsAsBlanks(record.text(field)).simplified();
}

// NAME and SURNAME, or what else the entry holds when it has neither.
QString nameOf(const EntryRecord &record)
{
    // Trimming removes the joining blank when one half is empty: "ANNA" with no surname gives
    // "ANNA", and two empty halves give an empty string.
    QString name = (shown(record, Field::Name) + QLatin1Char(' ') + shown(record, Field::Surname)).trimmed();
    if (!name.isEmpty())
        return name;
    for (const Field field : {Field::Phone1, Field::Phone2, Field::Comments}) {
        if (!shown(record, field).isEmpty())
            return shown(record, field);
    }
    return QStringLiteral("The entry");
}

// "2024-05-02 09:30  ANNA BERG, 555-1, neighbour  (blanked by DONE)"
QString lineOf(const HistoryEntry &entry)
{
    QStringList values{nameOf(entry.before)};
    // A value already in the list is skipped. When nameOf fell back to PHONE1, that number is not
    // shown a second time, and equal PHONE1 and PHONE2 appear once.
    for (const Field field : {Field::Phone1, Field::Phone2, Field::Comments}) {
        const QString value = shown(entry.before, field);
        if (!value.isEmpty() && !values.contains(value))
            values.append(value);
    }
    // One arg call with all three values fills the places in a single pass, so a "%1" or "%2"
    // inside an entry's own text stays as it is.
    return QStringLiteral("%1  %2  (%3)")
        .arg(QDateTime::fromMSecsSinceEpoch(entry.time).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            values.join(QStringLiteral(", ")), entry.whatHappened());
}

} // namespace

std::vector<HistoryEntry> BringBack::offered(const QString &fileName)
{
    try {
        return deletedEntries(fileName, kListed);
    } catch (const io::IoError &) {
        return {};
    }
}

void BringBack::choose(const QString &fileName, const std::vector<HistoryEntry> &entries) const
{
    if (IsSampleFile(fileName)) {
        ShowSampleFileRefusal(m_parent);
        return;
    }
    QStringList lines;
    // One line per entry in the same order, with none left out, because the picked line number
    // indexes entries.
    for (const HistoryEntry &entry : entries)
        lines.append(lineOf(entry));
    const int picked = boxes::choose(m_parent, QStringLiteral("Bring back deleted entries"),
        QStringLiteral("Deleted entries of %1, the latest first:").arg(QFileInfo(fileName).fileName()), lines);
    if (picked >= 0)
        bringBack(fileName, entries[picked]);
}

void BringBack::bringBack(const QString &fileName, const HistoryEntry &entry) const
{
    const QString name = nameOf(entry.before);
    const QString shownFile = QFileInfo(fileName).fileName();
    try {
        {
            const BusyCursor busy;
            restoreFromHistory(fileName, {entry.serial}, false);
        }
        QString said = QStringLiteral("%1 is back in %2.").arg(name, shownFile);
        said += entry.before.text(Field::Name).trimmed().isEmpty()
            ? QStringLiteral(" It has no name: a new search by its surname shows it.")
            : QStringLiteral(" A new search shows the entry.");
        boxes::information(m_parent, said);
    } catch (const RestoreRefused &refused) {
        boxes::error(m_parent,
            refused.broughtBackAs ? QStringLiteral("%1 was brought back already; nothing was brought back.").arg(name)
                                  : QStringLiteral("%1 is no longer in the history of %2; nothing was brought back.")
                                        .arg(name, shownFile));
    } catch (const io::IoError &failure) {
        boxes::error(m_parent, failure.message());
    }
}

} // namespace telkaro
