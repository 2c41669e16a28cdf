#pragma once

#include "core/EntryRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace telkaro {

struct OverlongLength
{
    qint64 recordNumber;
    Field field;
    int length;
};

// What is unusual about a directory file. A partial record at the end or a
// length byte above its field's capacity is damage: the program never
// writes either.
struct CheckReport
{
    static constexpr int kListedOverlong = 20;

    qint64 records = 0;
    qint64 trailingBytes = 0; // bytes after the last whole record
    qint64 nameless = 0; // blank records included
    qint64 blank = 0;
    qint64 overlongCount = 0;
    QList<OverlongLength> overlong; // the first kListedOverlong of them

    bool damaged() const { return trailingBytes > 0 || overlongCount > 0; }
    // One line per finding, the record count first.
    QStringList describe() const;
    // Counts what one record (its bytes as the file holds them) adds to the report.
    void tally(qint64 recordNumber, const char *raw);
    // Only the lengths above their capacity, which is all a listing needs.
    void tallyLengths(qint64 recordNumber, const char *raw);
};

// Reads every record of the file, and hands each run of records read to
// `eachRun` as well when given (the first one's record number, the bytes as
// the file holds them, the count). Throws io::IoError when it cannot.
using RecordRunVisitor = std::function<void(qint64 first, const char *records, qint64 count)>;
CheckReport checkDirectoryFile(const QString &fileName, const RecordRunVisitor &eachRun = {});

} // namespace telkaro
