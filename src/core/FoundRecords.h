#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace telkaro {

// What a search found, packed: each record's number and its five values,
// only the bytes each value has (not the unused rest of its field), one row
// after the other in chunks that never move once written. A value made only
// of digits and the marks of telephone numbers is kept two characters a
// byte. A row costs its values and four bytes more, and nothing else is made
// per row: its texts are made when it is asked for. The rows are a copy, so
// they stay as they were found whatever happens to the file afterwards.
class FoundRecords
{
public:
    FoundRecords() = default;
    FoundRecords(FoundRecords &&other) noexcept;
    FoundRecords &operator=(FoundRecords &&other) noexcept;
    FoundRecords(const FoundRecords &) = delete;
    FoundRecords &operator=(const FoundRecords &) = delete;

    // `raw` is the record's 135 bytes as the file holds them; record numbers come in rising order.
    void append(qint64 recordNumber, const char *raw);

    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qint64 recordNumber(qint64 row) const { return locate(row).recordNumber; }
    QByteArray bytes(qint64 row, Field field) const;
    // The row as a record: its values, every byte after them 0.
    EntryRecord record(qint64 row) const;

private:
    // Every kGroupRows-th row starts a group, which says where it lies and
    // its record number; the rows of a group are found by walking from it.
    struct Group
    {
        quint32 chunk;
        quint32 offset;
        qint64 firstRecordNumber;
    };
    struct Row
    {
        quint32 shape; // the lengths and how each value is kept
        const unsigned char *values;
        qint64 recordNumber;
    };

    void startGroup(qint64 recordNumber);
    Row locate(qint64 row) const;
    void swap(FoundRecords &other) noexcept;

    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    std::vector<Group> m_groups;
    qint64 m_used = 0; // bytes written into the last chunk
    qint64 m_size = 0;
    qint64 m_lastRecordNumber = 0;
};

} // namespace telkaro
