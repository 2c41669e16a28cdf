/*
 * Reads a directory file from its first record to its last and counts what is unusual in it.
 * checkDirectoryFile walks the file in runs and gives each record to tally, which goes on to
 * tallyLengths; the caller's visitor gets a run only after it has been counted. describe turns the
 * finished counts into lines and changes nothing.
 */
#include "core/FileCheck.h"

#include "core/DirectoryFile.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QFileInfo>
#include <algorithm>

namespace telkaro {
namespace {

// Reading a run of records at a time, in place, keeps check (and the damage
// check after list) as fast as the search.
constexpr qint64 kRunRecords = 1024;

bool isBlank(const char *raw)
{
    // Only the length bytes are looked at, so text left behind a zero length does not matter.
    return std::all_of(
        kAllFields.begin(), kAllFields.end(), [&](Field field) { return raw[EntryRecord::offset(field)] == 0; });
}

bool isNameless(const char *raw)
{
    const QByteArrayView name = EntryRecord::bytesIn(raw, Field::Name);
    // all_of is true for an empty range, so a name of length 0 is nameless too, like one of blanks
    // and control characters.
    return std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) <= 32; });
}

QString counted(qint64 count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

CheckReport checkDirectoryFile(const QString &fileName, const RecordRunVisitor &eachRun)
{
    CheckReport report;
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    report.records = file.recordCount();
    io::report();
    report.trailingBytes = QFileInfo(files::resolve(fileName)).size() - report.records * EntryRecord::kSize;
    for (qint64 first = 0; first < report.records; first += kRunRecords) {
        // The last run may be shorter: 1500 records are read as 1024 and then 476.
        const qint64 count = std::min(kRunRecords, report.records - first);
        const char *run = file.readRecords(count);
        // The status comes before the bytes are used, so a failed read adds nothing to the counts.
        io::report();
        for (qint64 i = 0; i < count; ++i)
            report.tally(first + i, run + i * EntryRecord::kSize);
        if (eachRun)
            eachRun(first, run, count);
    }
    file.close();
    io::report();
    return report;
}

void CheckReport::tally(qint64 recordNumber, const char *raw)
{
    if (isNameless(raw))
        ++nameless;
    if (isBlank(raw))
        ++blank;
    tallyLengths(recordNumber, raw);
}

void CheckReport::tallyLengths(qint64 recordNumber, const char *raw)
{
    for (const Field field : kAllFields) {
        // Read as unsigned: in a signed char a length of 200 would be -56 and pass as within the
        // capacity.
        const int length = static_cast<unsigned char>(raw[EntryRecord::offset(field)]);
        if (length <= EntryRecord::capacity(field))
            continue;
        // The list stops growing at its limit while the count goes on.
        if (overlong.size() < kListedOverlong)
            overlong.append({recordNumber, field, length});
        ++overlongCount;
    }
}

QStringList CheckReport::describe() const
{
    QStringList lines{counted(records, "record", "records")};
    if (trailingBytes > 0) {
        lines.append(QStringLiteral("damaged: %1 after the last whole record (a partial record)")
                         .arg(counted(trailingBytes, "byte", "bytes")));
    }
    for (const OverlongLength &found : overlong) {
        lines.append(QStringLiteral("damaged: record %1: the length of %2 is %3, above its capacity of %4")
                         .arg(found.recordNumber)
                         .arg(fieldKey(found.field))
                         .arg(found.length)
                         .arg(EntryRecord::capacity(found.field)));
    }
    // With 25 such lengths, 20 have a line of their own and this one says 5 more.
    if (overlongCount > overlong.size())
        lines.append(
            QStringLiteral("damaged: %1 more lengths above their capacity").arg(overlongCount - overlong.size()));
    lines.append(QStringLiteral("%1 (deleted entries), %2 of them blank")
                     .arg(counted(nameless, "nameless record", "nameless records"))
                     .arg(blank));
    return lines;
}

} // namespace telkaro
