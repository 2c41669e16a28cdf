/*
 * Copies the named entries of a directory file as CSV or vCard to standard output or to a file.
 * Records are read one at a time and go through ExportedEntries to the chosen device. For a file,
 * CheckedOutput passes the text to a ReplacingFile, and commit puts it in place only after the
 * last record.
 */
#include "tool/commands/Commands.h"

#include "core/DirectoryFile.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "tool/CheckedOutput.h"
#include "tool/commands/ExportedEntries.h"
#include "tool/commands/FormatOption.h"

#include <memory>

namespace telkaro::tool {
namespace {

// Writes each kept record of the file to `entries`. Throws io::IoError.
void exportRecords(const QString &fileName, ExportedEntries &entries)
{
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    const qint64 count = file.recordCount();
    io::report();
    EntryRecord record;
    for (qint64 k = 0; k < count; ++k) {
        file.seek(k);
        file.read(record);
        // Comes before the record is used, so that a failed read ends the export instead of
        // writing old contents again.
        io::report();
        // Skipped records still count in `k`, so the number handed on is the record's place in the
        // file.
        if (!record.isNameless())
            entries.add(k, record.raw());
    }
    // Has to run before runExport asks for a write failure, or the last lines would escape that
    // test.
    entries.flush();
    file.close();
    io::report();
}

int runExport(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    const QString outName = invocation.option(QStringLiteral("output"));
    // Declared before `saved`, which writes through it, so that it is destroyed after it.
    std::unique_ptr<files::ReplacingFile> replacing;
    std::unique_ptr<CheckedOutput> saved;
    if (!outName.isEmpty()) {
        replacing = std::make_unique<files::ReplacingFile>(outName);
        check(replacing->openCode(), outName);
        saved = std::make_unique<CheckedOutput>(
            [&replacing](const char *data, qint64 size) { return replacing->write(data, size); });
    }
    QIODevice &out = saved ? *saved : streams.out;
    // Any value other than `csv` is written as vCard.
    const bool csv = invocation.option(QStringLiteral("format")) == QLatin1String("csv");
    ExportedEntries entries(out, csv, streams, fileName);
    try {
        exportRecords(fileName, entries);
    } catch (const io::IoError &error) {
        throw ioFailure(fileName, error);
    }
    // A failed write is reported in place of the commit, so an incomplete text never replaces the
    // output file. A read error has already left by the throw above.
    if (saved)
        check(saved->failure() ? saved->failure() : replacing->commit(), outName,
            QStringLiteral("; the file is unchanged"));
    return Done;
}

} // namespace

ToolCommand exportCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("export"), QStringLiteral("FILE --format csv|vcard [-o OUT]"), {file},
        QStringLiteral("Writes the entries of FILE as CSV or vCard."),
        QStringLiteral("Nameless records (deleted entries) are left out. Without -o the text goes to standard\n"
                       "output; with -o it replaces OUT only once it is complete."),
        {formatOption(),
            {QStringLiteral("output"), QStringLiteral("o"), {}, QStringLiteral("OUT"),
                QStringLiteral("the file to write instead of standard output")}},
        runExport,
        {{QStringLiteral("export anna.tkr --format csv -o contacts.csv"),
             QStringLiteral("the entries as a spreadsheet can read them")},
            {QStringLiteral("export anna.tkr --format vcard > contacts.vcf"),
                QStringLiteral("the entries as an address book can read them")}}};
}

} // namespace telkaro::tool
