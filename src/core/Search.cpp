/*
 * Prepares search strings and scans a directory file for the records that match. searchFile()
 * hands a SearchRule to scanMatches(), which pulls runs from a RecordScan until an empty one comes
 * and collects each match with its record number.
 */
#include "core/Search.h"

#include "platform/Cp1252.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"

#include <algorithm>

namespace telkaro {
namespace {

constexpr int kSearchCapacity = 20;
// About cat's read size: the run stays in the processor's cache while it is matched.
constexpr qint64 kRunRecords = 1024;

} // namespace

QString normaliseSearchText(const QString &text)
{
    // Trimming comes before the cut, so leading blanks do not use up any of the 20 places.
    return text::cut(text::trimBlanks(text::upperAZ(text)), kSearchCapacity);
}

SearchRule::SearchRule(const QString &searchText, Field field)
    : m_field(field)
{
    const QString key = normaliseSearchText(searchText);
    // A key that Windows-1252 cannot express can equal no stored bytes, so matches() then refuses
    // every record.
    m_encodable = cp1252::canEncode(key);
    m_key = cp1252::encode(key);
}

RecordScan::RecordScan(const QString &fileName)
    : m_file(fileName)
{
    m_file.openExisting();
    m_count = std::max<qint64>(m_file.recordCount(), 0);
}

RecordRun RecordScan::next()
{
    const qint64 count = std::min(kRunRecords, m_count - m_next);
    if (count <= 0)
        return {};
    const char *bytes = m_file.readRecords(count);
    // Tested before m_next moves: a failed read throws here and its run is never handed out.
    io::testGroup();
    const RecordRun run{m_next, count, bytes};
    m_next += count;
    return run;
}

void RecordScan::finish()
{
    m_file.close();
    io::report();
}

FoundRecords searchFile(const QString &fileName, const SearchRule &rule)
{
    FoundRecords found;
    scanMatches(fileName, rule, [&found](qint64 recordNumber, const char *raw) { found.append(recordNumber, raw); });
    return found;
}

} // namespace telkaro
