#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <vector>

namespace telkaro {

class DirectoryFile;

struct FoundEntry
{
    qint64 recordNumber;
    EntryRecord record;
};

// The search string as it is compared: a-z raised, blanks (codes 0-32)
// trimmed from both ends, cut to 20 characters.
QString normaliseSearchText(const QString &text);

// A record's field matches when its first N characters, a-z raised, equal the
// normalised search string of length N; the empty string matches every record.
class SearchRule
{
public:
    SearchRule(const QString &searchText, Field field);
    // Inline, since a search asks it of every record.
    bool matches(const EntryRecord &record) const
    {
        if (!m_encodable)
            return false;
        const QByteArrayView value = record.bytes(m_field);
        if (value.size() < m_key.size())
            return false;
        // The key has no blank at either end, so a match needs no trimming of the field.
        for (qsizetype i = 0; i < m_key.size(); ++i) {
            if (upperAZ(value[i]) != m_key[i])
                return false;
        }
        return true;
    }

    bool matchesEveryRecord() const { return m_encodable && m_key.isEmpty(); }

private:
    static constexpr char upperAZ(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

    QByteArray m_key; // Windows-1252 bytes of the normalised text
    Field m_field;
    bool m_encodable;
};

// Reads every record of the file in order and returns those that match.
// Opening and counting are neither reported nor tested: a file that does not
// open has no records, and the reported close then shows why. A failed read
// throws io::GroupFailed; the failed close throws io::IoError.
std::vector<FoundEntry> searchFile(const QString &fileName, const SearchRule &rule);

} // namespace telkaro
