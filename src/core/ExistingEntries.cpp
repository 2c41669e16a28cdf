/*
 * Counts the records of a directory file and, when asked, maps name, surname and first phone to a
 * record number for lookup. A name that leads to no regular file gives an empty result, not an
 * error.
 */
#include "core/ExistingEntries.h"

#include "core/DirectoryFile.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QFileInfo>

namespace telkaro {

ExistingEntries ExistingEntries::read(const QString &fileName, bool withEntries)
{
    ExistingEntries existing(withEntries);
    if (!QFileInfo(files::resolve(fileName)).isFile())
        return existing;
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    const qint64 count = file.recordCount();
    io::report();
    EntryRecord record;
    for (qint64 k = 0; withEntries && k < count; ++k) {
        file.seek(k);
        file.read(record);
        io::report();
        existing.add(record);
    }
    // Without entries the loop does not run, and this is what sets the count.
    existing.m_records = count;
    file.close();
    io::report();
    return existing;
}

void ExistingEntries::add(const EntryRecord &record)
{
    // Nameless records are not findable but still counted, so later numbers match positions in the
    // file.
    if (m_withEntries && !record.isNameless())
        m_numbers.insert(keyOf(record), m_records);
    ++m_records;
}

std::optional<qint64> ExistingEntries::find(const EntryRecord &record) const
{
    const auto found = m_numbers.constFind(keyOf(record));
    if (found == m_numbers.constEnd())
        return std::nullopt;
    return *found;
}

QByteArray ExistingEntries::keyOf(const EntryRecord &record)
{
    QByteArray key = record.bytes(Field::Name).toByteArray();
    // The zero bytes keep "AB" + "C" apart from "A" + "BC".
    key.append('\0').append(record.bytes(Field::Surname)).append('\0').append(record.bytes(Field::Phone1));
    return key;
}

} // namespace telkaro
