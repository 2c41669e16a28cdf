#pragma once

#include "core/DirectoryFile.h"
#include "core/EntryRecord.h"
#include "core/FoundRecords.h"

#include <QString>

namespace telkaro {

// The search string as it is compared: a-z raised, blanks (codes 0-32)
// trimmed from both ends, cut to 20 characters.
QString normaliseSearchText(const QString &text);

// A record's field matches when its first N characters, a-z raised, equal the
// normalised search string of length N; the empty string matches every record.
class SearchRule
{
public:
    SearchRule(const QString &searchText, Field field);
    // Inline, since a search asks it of every record; `raw` is a record's bytes as the file holds them.
    bool matches(const char *raw) const
    {
        if (!m_encodable)
            return false;
        const QByteArrayView value = EntryRecord::bytesIn(raw, m_field);
        if (value.size() < m_key.size())
            return false;
        // The key has no blank at either end, so a match needs no trimming of the field.
        for (qsizetype i = 0; i < m_key.size(); ++i) {
            if (upperAZ(value[i]) != m_key[i])
                return false;
        }
        return true;
    }

private:
    static constexpr char upperAZ(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

    QByteArray m_key; // Windows-1252 bytes of the normalised text
    Field m_field;
    bool m_encodable;
};

// A run of records read in one go, in place: record `first` and the ones after it.
struct RecordRun
{
    qint64 first = 0;
    qint64 count = 0;
    const char *bytes = nullptr;

    const char *record(qint64 i) const { return bytes + i * EntryRecord::kSize; }
};

// Every record of a file in file order, a run at a time. Opening and counting
// are neither reported nor tested: a file that does not open has no records,
// and the reported close in finish() then shows why. The count is taken once,
// so records appended meanwhile are not read; a file shortened meanwhile
// fails the read with "Read beyond end of file".
class RecordScan
{
public:
    explicit RecordScan(const QString &fileName);

    // The next run, valid until the next call; an empty run at the end. A
    // failed read throws io::GroupFailed.
    RecordRun next();
    // Closes the file as a reported operation (io::IoError).
    void finish();

private:
    DirectoryFile m_file;
    qint64 m_count = 0;
    qint64 m_next = 0;
};

// Calls found(recordNumber, raw) for every record the rule matches, in file
// order, as the scan reads them; a rule is anything with matches(raw).
template <typename Rule, typename Found> void scanMatches(const QString &fileName, const Rule &rule, Found &&found)
{
    RecordScan scan(fileName);
    for (RecordRun run = scan.next(); run.count > 0; run = scan.next()) {
        for (qint64 i = 0; i < run.count; ++i) {
            const char *raw = run.record(i);
            if (rule.matches(raw))
                found(run.first + i, raw);
        }
    }
    scan.finish();
}

// The window program's search: the matches, packed. A failed read throws
// io::GroupFailed; the failed close throws io::IoError.
FoundRecords searchFile(const QString &fileName, const SearchRule &rule);

} // namespace telkaro
