#pragma once

#include "store/EntryRecord.h"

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
    bool matches(const EntryRecord &record) const;

private:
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
