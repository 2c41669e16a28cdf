#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace telkaro {

// What an import needs to know of the file it appends to: how many records
// it holds and, for --skip-existing, which entries stand in it already.
class ExistingEntries
{
public:
    // `withEntries` keeps each record's name, surname and PHONE1.
    explicit ExistingEntries(bool withEntries = false)
        : m_withEntries(withEntries)
    {}

    // Reads the file, when it exists. Throws io::IoError.
    static ExistingEntries read(const QString &fileName, bool withEntries);

    // Counts the file's next record.
    void add(const EntryRecord &record);
    qint64 records() const { return m_records; }
    // The record number of a record with the same NAME, SURNAME and PHONE1
    // (bytes as stored, so letter case counts), or nothing.
    std::optional<qint64> find(const EntryRecord &record) const;

private:
    static QByteArray keyOf(const EntryRecord &record);

    bool m_withEntries;
    qint64 m_records = 0;
    QHash<QByteArray, qint64> m_numbers;
};

} // namespace telkaro
