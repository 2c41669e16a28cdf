/*
 * Reads a directory file from end to end and counts what it finds, then puts the counts into lines
 * of text. checkDirectoryFile() looks at the raw length byte in front of each field, since a
 * length above the capacity is the damage sought; describe() works from the finished report alone.
 */
#include "tool/FileCheck.h"

#include "core/DirectoryFile.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "tool/EntryTexts.h"

#include <QFileInfo>
#include <algorithm>

namespace telkaro::tool {
namespace {

// Looks only at the length bytes; characters left behind them do not matter.
bool isBlank(const EntryRecord &record)
{
    return std::all_of(kAllFields.begin(), kAllFields.end(),
        [&](Field field) { return record.raw()[EntryRecord::offset(field)] == 0; });
}

QString counted(qint64 count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

CheckReport checkDirectoryFile(const QString &fileName)
{
    CheckReport report;
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    report.records = file.recordCount();
    io::report();
    // What remains after the whole records: three records and 10 bytes more give 10.
    report.trailingBytes = QFileInfo(files::resolve(fileName)).size() - report.records * EntryRecord::kSize;
    EntryRecord record;
    for (qint64 k = 0; k < report.records; ++k) {
        file.seek(k);
        file.read(record);
        io::report();
        if (record.isNameless())
            ++report.nameless;
        if (isBlank(record))
            ++report.blank;
        for (const Field field : kAllFields) {
            // Without the cast a length of 200 would read as -56 where char is signed and pass as
            // within the capacity.
            const int length = static_cast<unsigned char>(record.raw()[EntryRecord::offset(field)]);
            if (length <= EntryRecord::capacity(field))
                continue;
            // The list stops at its limit while overlongCount goes on, so describe() can tell how
            // many more there were: 25 found and 20 listed would leave 5.
            if (report.overlong.size() < CheckReport::kListedOverlong)
                report.overlong.append({k, field, length});
            ++report.overlongCount;
        }
    }
    file.close();
    io::report();
    return report;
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
    if (overlongCount > overlong.size())
        lines.append(
            QStringLiteral("damaged: %1 more lengths above their capacity").arg(overlongCount - overlong.size()));
    lines.append(QStringLiteral("%1 (deleted entries), %2 of them blank")
                     .arg(counted(nameless, "nameless record", "nameless records"))
                     .arg(blank));
    return lines;
}

} // namespace telkaro::tool
