#pragma once

#include "core/EntryWriter.h"
#include "core/FoundRecords.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <unordered_map>

namespace telkaro {

using RowTexts = std::array<QString, 5>; // NAME, SURNAME, PHONE1, PHONE2, COMMENTS

// The result grid's rows: one per found record, then the add row. The heading
// row is the view's header, so model row r is grid row r + 1. Texts are made
// from the packed records when a row is drawn, never kept per cell, so a
// million matches cost their values' bytes and nothing more; only rows the
// entry editor wrote keep their texts, uncut.
class ResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The record number of a row, a whole number; absent for a row whose
    // entry is not in the file yet.
    static constexpr int RecordNumberRole = Qt::UserRole;
    static constexpr int kColumns = 5;

    using QAbstractTableModel::QAbstractTableModel;

    void setMatches(FoundRecords found);

    int matchCount() const { return int(m_found.size()); }
    int addRow() const { return matchCount(); }

    RowTexts texts(int row) const;
    std::optional<qint64> recordNumber(int row) const;
    // The record a row came from; the add row's is blank.
    EntryRecord record(int row) const;
    // Where the row's entry lies and the bytes it had there when this window
    // last read or wrote it; absent for a row whose entry is not in the file yet.
    std::optional<RecordOnFile> recordOnFile(int row) const;
    // What DONE leaves in a row: the texts as typed and the record as written.
    void setWritten(int row, const RowTexts &texts, const RecordOnFile &written);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const RowTexts &headings();

private:
    QString text(int row, int column) const;

    FoundRecords m_found;
    std::unordered_map<int, RowTexts> m_written;
    std::unordered_map<int, RecordOnFile> m_writtenRecords;
};

} // namespace telkaro
