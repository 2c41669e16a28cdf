/*
 * Reads a whole CSV or vCard input, then appends its entries to the directory file or, with
 * --dry-run, prints the records that would be appended. runImport() turns the command line into
 * ImportOptions, builds an ImportInput from the bytes and the options, and gives it with one
 * report callback to the append or the preview. Both hand back counts, from which the summary line
 * is made. An input that cannot be used ends the command before either of them is called.
 */
#include "tool/commands/Commands.h"

#include "contacts/import/EntryImport.h"
#include "contacts/import/FileImport.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "tool/ListingWriter.h"
#include "tool/commands/FormatOption.h"
#include "tool/commands/PhoneOptions.h"

namespace telkaro::tool {
namespace {

using contacts::ImportCounts;
using contacts::ImportInput;
using contacts::ImportOptions;

ImportOptions importOptions(const Invocation &invocation)
{
    ImportOptions options;
    // A bool is enough because formatOption() offers two values: what is not csv is vCard.
    options.csv = invocation.option(QStringLiteral("format")) == QLatin1String("csv");
    options.encoding = invocation.option(QStringLiteral("encoding"));
    // Without --columns the list keeps its default. The split keeps empty pieces, so
    // 'name,,phone1' gives three columns with an empty one in the middle, and later columns do not
    // move up.
    if (invocation.options.contains(QStringLiteral("columns")))
        options.columns = invocation.option(QStringLiteral("columns")).split(QLatin1Char(','));
    // The option switches something off, so its absence means true.
    options.transliterate = !invocation.options.contains(QStringLiteral("no-transliterate"));
    options.skipExisting = invocation.options.contains(QStringLiteral("skip-existing"));
    // Without --phone-format this is AsIs, and then homeRegion() is not called: neither --region
    // nor the locale is looked at, and the region keeps its default.
    options.phoneFormat = phoneFormat(invocation);
    // As they are, the numbers need no dialling rules.
    if (options.phoneFormat != contacts::PhoneFormat::AsIs)
        options.region = homeRegion(invocation, QStringLiteral("import"));
    return options;
}

// Lists the records as they would be appended.
ImportCounts listImport(const ImportInput &input, const QString &fileName, bool skipExisting,
    const contacts::ReportLine &report, Streams &streams)
{
    // Takes the place of the file in a dry run: the records the preview hands over are written as
    // lines of 'list', under the numbers it gives them.
    ListingWriter lines(streams.out);
    const ImportCounts counts = contacts::previewImport(input, fileName, skipExisting, report,
        [&lines](qint64 number, const EntryRecord &record) { lines.add(number, record.raw()); });
    // Must come before the return, so that the last lines are out when runImport() says its
    // summary.
    lines.flush();
    return counts;
}

// With 10 entries read, 8 taken and 2 already there, this gives 'anna.tkr: 8 of 10 entries
// imported, 2 left out as already in the file'. The part about entries already there is left off
// when their count is 0.
QString importSummary(const QString &fileName, const ImportCounts &counts, bool dryRun)
{
    QString summary = QStringLiteral("%1: %2 of %3 entries %4")
                          .arg(fileName)
                          .arg(counts.taken)
                          .arg(counts.read)
                          .arg(QLatin1String(dryRun ? "would be imported" : "imported"));
    if (counts.alreadyThere > 0)
        summary += QStringLiteral(", %1 left out as already in the file").arg(counts.alreadyThere);
    if (dryRun)
        summary += QStringLiteral(" (dry run: nothing was written)");
    return summary;
}

// The whole input, read before anything is written.
QByteArray readInput(const QString &inName)
{
    QByteArray content;
    check(files::readAll(inName, content), inName);
    return content;
}

int runImport(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    const QString &inName = invocation.arguments.at(1);
    // Both names are tested before anything is read, so that a directory is named as what it is.
    for (const QString &name : {fileName, inName}) {
        if (isDirectory(name))
            throw Failure(name, QStringLiteral("Is a directory"));
    }
    const QByteArray content = readInput(inName);
    const ImportOptions options = importOptions(invocation);
    const ImportInput input(content, options);
    // Tested before the directory file is handed to the append, which is what lets the message say
    // that nothing was imported.
    if (!input.error().isEmpty())
        throw Failure(inName, input.error() + QStringLiteral("; nothing was imported"));
    const bool dryRun = invocation.options.contains(QStringLiteral("dry-run"));
    try {
        // Reports are about what was read, so they name the input, while the summary and the I/O
        // errors below name the directory file.
        const contacts::ReportLine report = [&](const QString &line) { streams.warn(inName, line); };
        const ImportCounts counts = dryRun ? listImport(input, fileName, options.skipExisting, report, streams)
                                           : contacts::appendImport(input, fileName, options.skipExisting, report);
        streams.say(importSummary(fileName, counts, dryRun));
    } catch (const io::IoError &error) {
        // A dry run had nothing to change, so it leaves out the words about the unchanged file.
        throw ioFailure(fileName, error, dryRun ? QString() : QStringLiteral("; the file is unchanged"));
    }
    return Done;
}

} // namespace

ToolCommand importCommand()
{
    const QString file = QStringLiteral("FILE");
    // runImport() takes its arguments by position, FILE as 0 and IN as 1, so their order here must
    // stay as it is. The option names below must match the strings that importOptions() and
    // runImport() look up, or an option would be accepted without having an effect.
    return {QStringLiteral("import"), QStringLiteral("FILE --format csv|vcard [OPTIONS] IN"),
        {file, QStringLiteral("IN")}, QStringLiteral("Appends the entries of the CSV or vCard file IN to FILE."),
        QStringLiteral(
            "FILE is created when it does not exist. CSV: the header rows of the tool's own export, Google\n"
            "Contacts, Outlook, Thunderbird, Apple exporters and LinkedIn are recognised in any letter case;\n"
            "comma, semicolon or tab. vCard: 2.1, 3.0 and 4.0. PHONE1 and PHONE2 take the two most useful\n"
            "numbers: preferred, then cell, then other voice numbers, then fax. Text is read as UTF-8,\n"
            "UTF-16 (with or without a byte-order mark) or UTF-32 (with one); any other text in the\n"
            "encoding ICU's detector is confident of, else as Windows-1252; the report says which.\n"
            "Every line, card, row, number or name part that is skipped, and every value that is changed\n"
            "to fit (cut, written in Latin letters, '?'), is told on standard error. An entry without a\n"
            "name is not imported. When IN cannot be read at all, nothing is written; the file is\n"
            "replaced in one rename, so a failure leaves it as it was."),
        {formatOption(),
            {QStringLiteral("encoding"), {}, {}, QStringLiteral("NAME"),
                QStringLiteral("the encoding of IN, e.g. Shift_JIS, ISO-8859-2 (default: as its bytes show)")},
            {QStringLiteral("columns"), {}, {}, QStringLiteral("LIST"),
                QStringLiteral("CSV: what each column holds, in order: name, surname, fullname, phone1,\n"
                               "      phone2, comments, or - to leave it out; the first row stays the header")},
            {QStringLiteral("no-transliterate"), {}, {}, {},
                QStringLiteral("store characters that Windows-1252 lacks as '?', not in Latin letters")},
            {QStringLiteral("skip-existing"), {}, {}, {},
                QStringLiteral("leave out entries whose name, surname and PHONE1 stand in FILE already")},
            phoneFormatOption(), regionOption(),
            {QStringLiteral("dry-run"), {}, {}, {},
                QStringLiteral("show the records that would be appended and every report; write nothing")}},
        runImport,
        {{QStringLiteral("import anna.tkr --format vcard phone.vcf"),
             QStringLiteral("the contacts of a phone added to anna.tkr")},
            {QStringLiteral("import anna.tkr --format csv --skip-existing contacts.csv"),
                QStringLiteral("the rows of contacts.csv that anna.tkr does not hold yet")},
            {QStringLiteral("import anna.tkr --format vcard --phone-format national --region DE phone.vcf"),
                QStringLiteral("the contacts of a phone, their numbers as dialled within Germany")}}};
}

} // namespace telkaro::tool
