/*
 * Finds the entries whose chosen field begins with the search text, ignoring case for A to Z. The
 * text is normalised and encoded once, then compared byte by byte with each record as the file is
 * read from start to end. Hits come back in file order with their record numbers.
 */
#include "mainwindow/Search.h"

#include "platform/Cp1252.h"
#include "platform/DirectoryFile.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"

namespace telkaro {
namespace {

constexpr int kSearchCapacity = 20;

// Works on single bytes: 'b' (98) becomes 'B' (66), and bytes outside a to z, accented letters
// among them, stay as they are.
inline char upperAZ(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

} // namespace

QString normaliseSearchText(const QString &text)
{
    return text::cut(text::trimBlanks(text::upperAZ(text)), kSearchCapacity);
}

SearchRule::SearchRule(const QString &searchText, Field field)
    : m_field(field)
{
    const QString key = normaliseSearchText(searchText);
    // A key with characters the code page lacks can't occur in the file, so it matches nothing
    // instead of being compared in altered form.
    m_encodable = cp1252::canEncode(key);
    m_key = cp1252::encode(key);
}

bool SearchRule::matches(const EntryRecord &record) const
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
    // Only the key's length was compared, so "SMI" matches both "Smith" and "SMILEY".
    return true;
}

std::vector<FoundEntry> searchFile(const QString &fileName, const SearchRule &rule)
{
    std::vector<FoundEntry> found;
    DirectoryFile file(fileName);
    file.openExisting();
    const qint64 count = file.recordCount();
    EntryRecord record;
    for (qint64 k = 0; k < count; ++k) {
        file.seek(k);
        file.read(record);
        io::testGroup();
        if (rule.matches(record))
            found.push_back({k, record});
    }
    file.close();
    io::report();
    return found;
}

} // namespace telkaro
