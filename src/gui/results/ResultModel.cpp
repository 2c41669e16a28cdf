/*
 * Serves the result grid from two layers: the found records, and on top of them the rows written
 * since the search. Lookups of texts and of places in the file ask the written layer first and
 * fall back to the matches, decoding their bytes on demand. A row in neither layer, which is the
 * add row before its first write, gives blank texts and no record number. A new set of matches
 * discards both layers at once.
 */
#include "gui/results/ResultModel.h"

#include "platform/Cp1252.h"

namespace telkaro {

const RowTexts &ResultModel::headings()
{
    static const RowTexts texts = {QStringLiteral("NAME"), QStringLiteral("SURNAME"), QStringLiteral("PHONE1"),
        QStringLiteral("PHONE2"), QStringLiteral("COMMENTS")};
    return texts;
}

// The written maps are keyed by row number, so entries left from an earlier search would cover
// unrelated matches. They are emptied inside the reset, before views read the rows again.
void ResultModel::setMatches(FoundRecords found)
{
    beginResetModel();
    m_found = std::move(found);
    m_written.clear();
    m_writtenRecords.clear();
    endResetModel();
}

RowTexts ResultModel::texts(int row) const
{
    RowTexts result;
    for (int column = 0; column < kColumns; ++column)
        result[column] = text(row, column);
    return result;
}

QString ResultModel::text(int row, int column) const
{
    if (const auto written = m_written.find(row); written != m_written.end())
        return written->second[column];
    if (row < matchCount())
        return cp1252::decode(m_found.bytes(row, kAllFields[column]));
    return {};
}

std::optional<qint64> ResultModel::recordNumber(int row) const
{
    if (const std::optional<RecordOnFile> onFile = recordOnFile(row))
        return onFile->number;
    return std::nullopt;
}

std::optional<RecordOnFile> ResultModel::recordOnFile(int row) const
{
    if (const auto written = m_writtenRecords.find(row); written != m_writtenRecords.end())
        return written->second;
    if (row < matchCount())
        return RecordOnFile{m_found.recordNumber(row), m_found.record(row)};
    return std::nullopt;
}

EntryRecord ResultModel::record(int row) const { return row < matchCount() ? m_found.record(row) : EntryRecord(); }

// Both maps take the row together, so its texts and its place in the file stay in step. The row
// count doesn't change: a written add row keeps its index and no new blank row appears below it.
void ResultModel::setWritten(int row, const RowTexts &texts, const RecordOnFile &written)
{
    m_written[row] = texts;
    m_writtenRecords[row] = written;
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// Three matches give four rows: 0 to 2 are the matches and 3 is the add row. A valid parent gets 0
// because a table's cells have no children.
int ResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : matchCount() + 1; }

int ResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Without a number the role falls through to the empty variant, so a caller can tell "not in
    // the file" from record 0.
    if (role == RecordNumberRole) {
        if (const std::optional<qint64> number = recordNumber(index.row()))
            return *number;
    }
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return headings()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace telkaro
