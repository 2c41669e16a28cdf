#include "core/Search.h"

#include "core/DirectoryFile.h"
#include "platform/Cp1252.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"

namespace telkaro {
namespace {

constexpr int kSearchCapacity = 20;

} // namespace

QString normaliseSearchText(const QString &text)
{
    return text::cut(text::trimBlanks(text::upperAZ(text)), kSearchCapacity);
}

SearchRule::SearchRule(const QString &searchText, Field field)
    : m_field(field)
{
    const QString key = normaliseSearchText(searchText);
    m_encodable = cp1252::canEncode(key);
    m_key = cp1252::encode(key);
}

std::vector<FoundEntry> searchFile(const QString &fileName, const SearchRule &rule)
{
    std::vector<FoundEntry> found;
    DirectoryFile file(fileName);
    file.openExisting();
    const qint64 count = file.recordCount();
    // Grown in one step when every record will be found, so a million matches
    // are never copied while the list grows, nor held twice.
    if (rule.matchesEveryRecord() && count > 0)
        found.reserve(std::size_t(count));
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
