/*
 * Prints every record and looks for damage in the same pass over the file. writeMatches() feeds
 * the records to CheckedListing, which gives each to the line writer and to the tally. After the
 * scan reportDamage() adds what the file's size shows and ends the command with a Failure if the
 * file is damaged, so the listing is out before the complaint.
 */
#include "tool/commands/Commands.h"

#include "core/FileCheck.h"
#include "platform/FileNames.h"
#include "tool/commands/RecordScan.h"

#include <QFileInfo>

namespace telkaro::tool {
namespace {

// The lines of 'list', and the file's damage tallied from the same records.
class CheckedListing
{
public:
    explicit CheckedListing(QIODevice &out)
        : m_lines(out)
    {}

    void add(qint64 recordNumber, const char *raw)
    {
        m_lines.add(recordNumber, raw);
        m_report.tallyLengths(recordNumber, raw);
        // Record numbers start at 0, so record 4 makes the count 5. The last record sets the
        // total, which relies on the records coming in file order.
        m_report.records = recordNumber + 1;
    }
    void flush() { m_lines.flush(); }
    // Not const, because reportDamage() fills in the trailing bytes.
    CheckReport &report() { return m_report; }

private:
    ListingWriter m_lines;
    CheckReport m_report;
};

// A listing shows whole records only, so damage after them would go unseen:
// it is told as check tells it.
void reportDamage(const QString &fileName, CheckReport &report, Streams &streams)
{
    // What is left after the whole records: 5 records in a file of 5 * kSize + 3 bytes give 3. It
    // has to be set before damaged() is asked.
    report.trailingBytes = QFileInfo(files::resolve(fileName)).size() - report.records * EntryRecord::kSize;
    if (!report.damaged())
        return;
    for (const QString &line : report.describe()) {
        // Picked by their wording, so this prefix must stay the same as the one describe() writes.
        if (line.startsWith(QLatin1String("damaged:")))
            streams.warn(fileName, line);
    }
    throw Failure(fileName, QStringLiteral("the file is damaged"));
}

int runList(const Invocation &invocation, Streams &streams)
{
    CheckedListing listing(streams.out);
    qint64 found = 0;
    writeMatches(invocation, EveryRecord(), listing, found);
    reportDamage(invocation.arguments.at(0), listing.report(), streams);
    return Done;
}

} // namespace

ToolCommand listCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("list"), QStringLiteral("FILE"), {file},
        QStringLiteral("Shows every record of FILE with its record number."),
        QStringLiteral("Each line holds the record number and NAME, SURNAME, PHONE1, PHONE2 and COMMENTS,\n"
                       "separated by tabs, in UTF-8. Nameless records (deleted entries) are listed too.\n"
                       "Each line is printed as its record is read. If a read fails partway, the lines\n"
                       "printed stand, the error follows on standard error and the exit code is 1."),
        {}, runList, {{QStringLiteral("list anna.tkr"), QStringLiteral("every record of anna.tkr, one a line")}}};
}

} // namespace telkaro::tool
