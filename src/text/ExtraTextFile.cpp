/*
 * Loads and saves the extra text of one entry as a whole file, turning the I/O codes of the file
 * helpers into io::IoError and leaving the conversion to rtf::load and rtf::save.
 */
#include "text/ExtraTextFile.h"

#include "core/ExtraTextName.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "text/Rtf.h"

#include <QFileInfo>

namespace telkaro {
namespace {

void throwOnFailure(int code)
{
    if (code != 0)
        throw io::IoError(code);
}

} // namespace

ExtraTextFile::ExtraTextFile(const QString &name, const QString &surname)
    : m_fileName(extraTextFileName(name, surname))
{}

// An empty name counts as no file, without asking the file system.
bool ExtraTextFile::exists() const { return !m_fileName.isEmpty() && QFileInfo(files::resolve(m_fileName)).isFile(); }

rtf::Losses ExtraTextFile::loadInto(QTextDocument &document) const
{
    QByteArray content;
    throwOnFailure(files::readAll(m_fileName, content));
    return rtf::load(content, document);
}

void ExtraTextFile::save(const QTextDocument &document) const
{
    // Checked before rtf::save runs, so an empty name costs no conversion.
    if (m_fileName.isEmpty())
        throw io::IoError(io::code::InvalidFilename);
    throwOnFailure(files::saveAtomically(m_fileName, rtf::save(document)));
}

} // namespace telkaro
