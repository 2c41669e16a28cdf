/*
 * Builds file names from what was typed or chosen, and makes the files for them. Making a file and
 * copying one both ask nameOneFile first, so that a file is not replaced by itself.
 */
#include "core/FileCommands.h"

#include "core/DirectoryFile.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "platform/TextRules.h"

#include <QFileInfo>

namespace telkaro {
namespace {

// Letter case and the way a name is written (bare or full path) do not make two files.
bool nameOneFile(const QString &a, const QString &b)
{
    const QString first = QFileInfo(files::resolve(a)).canonicalFilePath();
    // A file that does not exist has an empty canonical path; without this test two missing files
    // would pass as one.
    return !first.isEmpty() && first == QFileInfo(files::resolve(b)).canonicalFilePath();
}

void throwOnFailure(int code)
{
    if (code != 0)
        throw io::IoError(code);
}

void writeSampleEntryTo(const QString &newName)
{
    const EntryRecord entry = sampleEntry();
    throwOnFailure(files::saveAtomically(newName, QByteArray(entry.raw(), EntryRecord::kSize)));
}

} // namespace

QString newFileName(const QString &typedName, const QString &extension)
{
    const QString name = text::trimBlanks(typedName);
    if (name.isEmpty())
        return {};
    // The cut comes after the extension is added, so a long name shortens the extension: 48
    // characters with "ABC" end in ".A".
    return text::cut(name + QLatin1Char('.') + extension, text::kNameCapacity);
}

QString listedFileFullName(const QString &directory, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const QLatin1Char slash('/');
    return directory.endsWith(slash) ? directory + fileName : directory + slash + fileName;
}

QString openedFileBaseName(const QString &fullName)
{
    // Without a "/" lastIndexOf gives -1, so the text is taken from 0, whole.
    return baseNameBeforeFirstDot(fullName.mid(fullName.lastIndexOf(QLatin1Char('/')) + 1));
}

void makeNewFile(const QString &newName, const QString &extension)
{
    const QString sampleName = sampleFileName(extension);
    if (!files::exists(sampleName)) {
        writeSampleEntryTo(newName);
        return;
    }
    if (nameOneFile(sampleName, newName))
        return;
    DirectoryFile sample(sampleName);
    // The sample file itself takes the new name, so the next call finds none and writes the entry
    // instead.
    sample.replace(newName);
    io::report();
}

void copyCurrentFile(const QString &currentFile, const QString &newName)
{
    if (nameOneFile(currentFile, newName))
        return;
    throwOnFailure(files::copyAtomically(currentFile, newName));
}

} // namespace telkaro
