/*
 * Adds records to a directory file, or replaces them all, by writing a complete new file and
 * putting it in the old one's place at the end. DirectoryAppend first copies the existing records
 * and shows each to ExistingEntries, then takes new ones; they reach the file only through
 * commit().
 */
#include "core/DirectoryAppend.h"

#include "platform/FileNames.h"
#include "platform/IoStatus.h"

#include <QFileInfo>

namespace telkaro {
namespace {

// Puts the rewrite in the file's place: over the old file, which `current`
// holds open, or as a new file when there was none.
void putInPlace(DirectoryFileRewrite &rewrite, DirectoryFile &current)
{
    if (!current.isOpen()) {
        rewrite.commitAsNewFile();
        return;
    }
    current.close();
    // A failed close is reported before the commit, while the old file is still in place.
    io::report();
    rewrite.commit();
}

} // namespace

DirectoryAppend::DirectoryAppend(const QString &fileName, ExistingEntries &existing)
    : m_current(fileName)
{
    // Without a file m_current stays closed, by which putInPlace() later knows to commit a new
    // one.
    const bool exists = QFileInfo(files::resolve(fileName)).isFile();
    if (exists) {
        m_current.openExisting();
        io::report();
    }
    m_rewrite.emplace(fileName);
    io::report();
    if (!exists)
        return;
    m_rewrite->holdLockOf(m_current);
    EntryRecord record;
    for (;;) {
        // The status is reported before atEnd is used, so that a failed check is not taken for the
        // end of the file.
        const bool atEnd = m_current.atEnd();
        io::report();
        if (atEnd)
            break;
        m_current.read(record);
        io::report();
        m_rewrite->append(record);
        existing.add(record);
    }
}

void DirectoryAppend::append(const EntryRecord &record) { m_rewrite->append(record); }

void DirectoryAppend::commit() { putInPlace(*m_rewrite, m_current); }

void appendToDirectoryFile(const QString &fileName, const std::vector<EntryRecord> &records)
{
    // The new records are not compared with those collected here, so duplicates are appended too.
    ExistingEntries existing;
    DirectoryAppend append(fileName, existing);
    for (const EntryRecord &record : records)
        append.append(record);
    append.commit();
}

void replaceDirectoryFile(DirectoryFile &current, const std::vector<EntryRecord> &records)
{
    DirectoryFileRewrite rewrite(current.name());
    io::report();
    if (current.isOpen())
        rewrite.holdLockOf(current);
    for (const EntryRecord &record : records)
        rewrite.append(record);
    putInPlace(rewrite, current);
}

} // namespace telkaro
