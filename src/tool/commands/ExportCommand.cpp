#include "tool/commands/Commands.h"

#include "contacts/csv/CsvWriter.h"
#include "contacts/vcard/VCardWriter.h"
#include "core/DirectoryFile.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "tool/CheckedOutput.h"
#include "tool/commands/ExportedEntries.h"
#include "tool/commands/FormatOption.h"

#include <functional>
#include <memory>

namespace telkaro::tool {
namespace {

// Writes each kept record of the file through `appendEntry`, in pieces.
// Throws io::IoError.
void exportRecords(const QString &fileName, QIODevice &out, const QByteArray &header,
    const std::function<void(QByteArray &, qint64, const EntryRecord &)> &appendEntry)
{
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    const qint64 count = file.recordCount();
    io::report();
    QByteArray text = header;
    EntryRecord record;
    for (qint64 k = 0; k < count; ++k) {
        file.seek(k);
        file.read(record);
        io::report();
        if (record.isNameless())
            continue;
        appendEntry(text, k, record);
        writeWhenFull(text, out);
    }
    out.write(text);
    file.close();
    io::report();
}

int runExport(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    const QString outName = invocation.option(QStringLiteral("output"));
    std::unique_ptr<files::ReplacingFile> replacing;
    std::unique_ptr<CheckedOutput> saved;
    if (!outName.isEmpty()) {
        replacing = std::make_unique<files::ReplacingFile>(outName);
        check(replacing->openCode(), outName);
        saved = std::make_unique<CheckedOutput>(
            [&replacing](const char *data, qint64 size) { return replacing->write(data, size); });
    }
    QIODevice &out = saved ? *saved : streams.out;
    const bool csv = invocation.option(QStringLiteral("format")) == QLatin1String("csv");
    try {
        if (csv) {
            exportRecords(
                fileName, out, contacts::CsvWriter::header(), [](QByteArray &text, qint64, const EntryRecord &record) {
                    contacts::CsvWriter::appendRow(text, record);
                });
        } else {
            exportRecords(fileName, out, {}, [&](QByteArray &text, qint64 k, const EntryRecord &record) {
                for (const Field field : contacts::VCardWriter::appendCard(text, record)) {
                    streams.warn(fileName,
                        QStringLiteral("record %1, %2: a control character was written as a blank")
                            .arg(k)
                            .arg(fieldKey(field)));
                }
            });
        }
    } catch (const io::IoError &error) {
        throw ioFailure(fileName, error);
    }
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
