/*
 * Decides which directory file the program opens with and rewrites the sample file on the way.
 * settleCurrentFile() runs the steps: it creates the settings file if there is none, derives the
 * extension, picks a candidate from the parameters or the settings, and lets WriteSampleFile()
 * confirm or replace it. Failures to write the settings or the sample reach the caller as
 * exceptions, while failed renames of the sample are dropped.
 */
#include "core/Startup.h"

#include "core/DirectoryFile.h"
#include "core/Settings.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/TextRules.h"

namespace telkaro {
namespace {

const QString kSampleTemporaryName = QStringLiteral("karvo.$$$");

QString cut50(const QString &text) { return text::cut(text, text::kNameCapacity); }

// A name given with a directory part still names a file in the working directory.
QString plainName(const QString &name)
{
    // The later of the two separators wins, so "old\lists/work.tkr" gives "work.tkr". Without a
    // separator both searches give -1, and mid(0) keeps the whole name.
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return name.mid(separator + 1);
}

// Takes the pending code and discards it, so that a later report does not raise it.
void ignoreFailure() { io::take(); }

} // namespace

QString extensionFromSetting(const QString &stored)
{
    QString extension = text::lowerAZ(cut50(stored));
    // A slash would turn part of the extension into a directory, and a NUL would end the name
    // early in a C file call.
    extension.replace(QLatin1Char('/'), QLatin1Char('_'));
    extension.replace(QChar(u'\0'), QLatin1Char('_'));
    return extension;
}

QString sampleFileName(const QString &extension) { return cut50(QStringLiteral("karvo.") + extension); }

EntryRecord sampleEntry()
{
    EntryRecord entry;
    entry.setText(Field::Name, QStringLiteral("KARVO"));
    entry.setText(Field::Surname, QStringLiteral("ZIDUZOD"));
    entry.setText(Field::Phone1, QStringLiteral("(021)555-0142"));
    entry.setText(Field::Phone2, QStringLiteral("(021)555-0143"));
    entry.setText(Field::Comments, QStringLiteral("Makers of small utilities"));
    return entry;
}

QString currentFileFromCommandLine(const QStringList &parameters, const QString &extension)
{
    QString joined;
    // Each parameter brings a blank in front, the first one too, and that blank counts towards the
    // cut: "my" and "list.tkr" become " my list.tkr", trimmed below.
    for (const QString &parameter : parameters)
        joined = cut50(joined + QLatin1Char(' ') + parameter);
    const QString name = plainName(text::trimBlanks(joined));
    const QString fullName = files::inWorkingDirectory(name);
    // The name is empty when the parameters end in a separator, as in "lists/"; the sample file is
    // then used.
    return !name.isEmpty() && files::exists(fullName) ? fullName : sampleFileName(extension);
}

QString currentFileFromSettings(const QString &defaultBaseName, const QString &extension)
{
    // If both settings are missing, this looks for "ERROR.error", as only the extension is
    // lowered, and otherwise falls back to "karvo.error".
    const QString name = cut50(plainName(defaultBaseName) + QLatin1Char('.') + extension);
    return files::exists(name) ? name : sampleFileName(extension);
}

QString WriteSampleFile(const QString &extension, const QString &currentFileName)
{
    const EntryRecord entry = sampleEntry();
    DirectoryFile sample(sampleFileName(extension));
    // Each step is reported before the next begins, so the first failure throws and nothing
    // further is done to the file.
    sample.create();
    io::report();
    sample.seek(0);
    io::report();
    sample.write(entry);
    io::report();
    sample.close();
    io::report();

    // Out of the way for a moment, so the test below sees only the other files.
    sample.rename(kSampleTemporaryName);
    ignoreFailure();
    QString current = currentFileName;
    // If the rename above failed, the sample itself still fits the pattern and the current name is
    // kept.
    if (!files::exists(QStringLiteral("*.") + extension))
        current = sampleFileName(extension);
    sample.rename(sampleFileName(extension));
    ignoreFailure();
    return current;
}

bool IsSampleFile(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Five is the length of "KARVO": in "lists/karvo.tkr" the comparison starts at the "k".
    // Without a dot the start is held at 0, and the whole name is compared and cannot match.
    const qsizetype from = std::max<qsizetype>(dot - 5, 0);
    return text::upperAZ(name.mid(from)) == QLatin1String("KARVO.TKR");
}

StartupChoice settleCurrentFile(const QStringList &parameters)
{
    if (!files::exists(kSettingsFileName))
        CreateDefaultSettingsFile();
    const SettingsValues settings = ReadSettings();
    StartupChoice choice;
    choice.extension = extensionFromSetting(settings.extension);
    // The first parameter alone decides: if it is blank, the settings are used even when others
    // follow.
    const bool fromCommandLine = !parameters.isEmpty() && !text::trimBlanks(parameters.first()).isEmpty();
    choice.currentFile = fromCommandLine ? currentFileFromCommandLine(parameters, choice.extension)
                                         : currentFileFromSettings(cut50(settings.defaultBaseName), choice.extension);
    // Comes last because it may replace the choice. On a first start the default file does not
    // exist yet, so the candidate is already the sample's name, and this call creates that file.
    choice.currentFile = WriteSampleFile(choice.extension, choice.currentFile);
    return choice;
}

} // namespace telkaro
