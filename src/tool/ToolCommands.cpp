#include "tool/ToolCommands.h"

#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "core/Search.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "tool/CheckedOutput.h"
#include "tool/CsvFormat.h"
#include "tool/DirectoryAppend.h"
#include "tool/EntryImport.h"
#include "tool/ExistingEntries.h"
#include "tool/FileCheck.h"
#include "tool/FoldedPrefixRule.h"
#include "tool/ListingWriter.h"
#include "tool/SameNumberRule.h"
#include "tool/SyncCommand.h"
#include "tool/VCardFormat.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

namespace telkaro::tool {
namespace {

// Output is handed on in pieces of this size, so a million entries never
// sit in memory as one text.
constexpr qsizetype kChunkBytes = 1 << 20;

void say(QIODevice &device, const QString &line) { device.write((line + QLatin1Char('\n')).toUtf8()); }

// Hands the text on once it is a whole piece.
void writeWhenFull(QByteArray &text, QIODevice &out)
{
    if (text.size() >= kChunkBytes) {
        out.write(text);
        text.clear();
    }
}

void warn(Streams &streams, const QString &file, const QString &what)
{
    say(streams.err, QStringLiteral("telkaro-tool: %1: %2").arg(file, what));
}

int failure(Streams &streams, const QString &file, const QString &what)
{
    warn(streams, file, what);
    return Failed;
}

bool isDirectory(const QString &fileName) { return QFileInfo(files::resolve(fileName)).isDir(); }

// A folder given for a file cannot be opened for writing; the host's "access
// denied" would send the user looking at permissions.
QString ioText(const QString &fileName, const io::IoError &error)
{
    return isDirectory(fileName) ? QStringLiteral("Is a directory") : io::errorText(error.code());
}

int ioFailure(Streams &streams, const QString &file, const io::IoError &error)
{
    return failure(streams, file, ioText(file, error));
}

// Opens and closes the file once, so that a file that cannot be read is
// named with its reason before the search, which would only say "not open".
void probe(const QString &fileName)
{
    DirectoryFile file(fileName);
    file.openExisting();
    io::report();
    file.close();
    io::report();
}

struct EveryRecord
{
    bool matches(const char *) const { return true; }
};

// Entries as export writes them, CSV rows after the header or vCards.
class ExportedEntries
{
public:
    ExportedEntries(QIODevice &out, bool csv)
        : m_out(out)
        , m_csv(csv)
        , m_text(csv ? CsvWriter::header() : QByteArray())
    {}

    void add(qint64, const char *raw)
    {
        const EntryRecord record = EntryRecord::fromRaw(QByteArrayView(raw, EntryRecord::kSize));
        if (m_csv)
            CsvWriter::appendRow(m_text, record);
        else
            VCardWriter::appendCard(m_text, record);
        writeWhenFull(m_text, m_out);
    }
    void flush()
    {
        m_out.write(m_text);
        m_text.clear();
    }

private:
    QIODevice &m_out;
    bool m_csv;
    QByteArray m_text;
};

// Hands each record the rule matches to `sink` as the scan finds it and
// returns how many. When a read fails partway, what was handed on stands
// and the error follows.
template <typename Rule, typename Sink>
int writeMatches(const Invocation &invocation, Streams &streams, const Rule &rule, Sink &sink, qint64 &found)
{
    const QString &fileName = invocation.arguments.at(0);
    const auto add = [&](qint64 recordNumber, const char *raw) {
        sink.add(recordNumber, raw);
        ++found;
    };
    try {
        probe(fileName);
        scanMatches(fileName, rule, add);
    } catch (const io::IoError &error) {
        sink.flush();
        return ioFailure(streams, fileName, error);
    }
    sink.flush();
    return Done;
}

// Prints each record the rule matches as a line of 'list'.
template <typename Rule> int printMatches(const Invocation &invocation, Streams &streams, const Rule &rule)
{
    ListingWriter lines(streams.out);
    qint64 found = 0;
    return writeMatches(invocation, streams, rule, lines, found);
}

// The lines of 'list', and the file's damage tallied from the same records.
class CheckedListing
{
public:
    explicit CheckedListing(QIODevice &out)
        : m_lines(out)
    {}

    void add(qint64 recordNumber, const char *raw)
    {
        m_lines.add(recordNumber, raw);
        m_report.tallyLengths(recordNumber, raw);
        m_report.records = recordNumber + 1;
    }
    void flush() { m_lines.flush(); }
    CheckReport &report() { return m_report; }

private:
    ListingWriter m_lines;
    CheckReport m_report;
};

// A listing shows whole records only, so damage after them would go unseen:
// it is told as check tells it.
int reportDamage(const QString &fileName, CheckReport &report, Streams &streams)
{
    report.trailingBytes = QFileInfo(files::resolve(fileName)).size() - report.records * EntryRecord::kSize;
    if (!report.damaged())
        return Done;
    for (const QString &line : report.describe()) {
        if (line.startsWith(QLatin1String("damaged:")))
            warn(streams, fileName, line);
    }
    return failure(streams, fileName, QStringLiteral("the file is damaged"));
}

int runList(const Invocation &invocation, Streams &streams)
{
    CheckedListing listing(streams.out);
    qint64 found = 0;
    const int listed = writeMatches(invocation, streams, EveryRecord(), listing, found);
    return listed == Done ? reportDamage(invocation.arguments.at(0), listing.report(), streams) : listed;
}

int runSearch(const Invocation &invocation, Streams &streams)
{
    const Field field = invocation.option(QStringLiteral("by")) == QLatin1String("name") ? Field::Name : Field::Surname;
    const QString &prefix = invocation.arguments.at(1);
    if (invocation.options.contains(QStringLiteral("fold")))
        return printMatches(invocation, streams, FoldedPrefixRule(prefix, field));
    return printMatches(invocation, streams, SearchRule(prefix, field));
}

// Exit code 0 when an entry has the number, 1 when none has, so that a
// caller-ID script can test it.
int runWho(const Invocation &invocation, Streams &streams)
{
    const SameNumberRule rule(invocation.arguments.at(1));
    if (!rule.isUsable()) {
        return usageError(streams,
            QStringLiteral("NUMBER must have at least %1 digits").arg(SameNumberRule::kLeastDigits),
            QStringLiteral("who"));
    }
    const QString format = invocation.option(QStringLiteral("format"));
    qint64 found = 0;
    int exitCode = Done;
    if (format.isEmpty()) {
        ListingWriter lines(streams.out);
        exitCode = writeMatches(invocation, streams, rule, lines, found);
    } else {
        ExportedEntries entries(streams.out, format == QLatin1String("csv"));
        exitCode = writeMatches(invocation, streams, rule, entries, found);
    }
    return exitCode == Done && found == 0 ? Failed : exitCode;
}

int runCheck(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    try {
        const CheckReport report = checkDirectoryFile(fileName);
        for (const QString &line : report.describe())
            say(streams.out, QStringLiteral("%1: %2").arg(fileName, line));
        if (report.damaged())
            return failure(streams, fileName, QStringLiteral("the file is damaged"));
    } catch (const io::IoError &error) {
        return ioFailure(streams, fileName, error);
    }
    return Done;
}

int runCompact(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    try {
        // Beside the file under a name of its own, so that it never meets another process's temporary file.
        compactDirectoryFile(fileName, QString());
    } catch (const io::IoError &error) {
        return failure(streams, fileName, ioText(fileName, error) + QStringLiteral("; the file is unchanged"));
    }
    return Done;
}

// Writes each kept record of the file through `appendEntry`, in pieces.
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
        if (const int code = replacing->openCode())
            return failure(streams, outName, io::errorText(code));
        saved = std::make_unique<CheckedOutput>(
            [&replacing](const char *data, qint64 size) { return replacing->write(data, size); });
    }
    QIODevice &out = saved ? *saved : streams.out;
    const bool csv = invocation.option(QStringLiteral("format")) == QLatin1String("csv");
    try {
        if (csv) {
            exportRecords(fileName, out, CsvWriter::header(),
                [](QByteArray &text, qint64, const EntryRecord &record) { CsvWriter::appendRow(text, record); });
        } else {
            exportRecords(fileName, out, {}, [&](QByteArray &text, qint64 k, const EntryRecord &record) {
                for (const Field field : VCardWriter::appendCard(text, record)) {
                    warn(streams, fileName,
                        QStringLiteral("record %1, %2: a control character was written as a blank")
                            .arg(k)
                            .arg(fieldKey(field)));
                }
            });
        }
    } catch (const io::IoError &error) {
        return ioFailure(streams, fileName, error);
    }
    if (!saved)
        return Done;
    const int code = saved->failure() ? saved->failure() : replacing->commit();
    return code ? failure(streams, outName, io::errorText(code) + QStringLiteral("; the file is unchanged")) : Done;
}

ImportOptions importOptions(const Invocation &invocation)
{
    ImportOptions options;
    options.csv = invocation.option(QStringLiteral("format")) == QLatin1String("csv");
    options.encoding = invocation.option(QStringLiteral("encoding"));
    if (invocation.options.contains(QStringLiteral("columns")))
        options.columns = invocation.option(QStringLiteral("columns")).split(QLatin1Char(','));
    options.transliterate = !invocation.options.contains(QStringLiteral("no-transliterate"));
    options.skipExisting = invocation.options.contains(QStringLiteral("skip-existing"));
    return options;
}

// Tells each line of the import's report on standard error as it comes and
// hands each record on.
class ToolImportSink : public ImportSink
{
public:
    ToolImportSink(Streams &streams, const QString &inName, std::function<void(const EntryRecord &)> take)
        : m_streams(streams)
        , m_inName(inName)
        , m_take(std::move(take))
    {}

    void report(const QString &line) override { warn(m_streams, m_inName, line); }
    void record(const EntryRecord &record) override { m_take(record); }

private:
    Streams &m_streams;
    const QString &m_inName;
    std::function<void(const EntryRecord &)> m_take;
};

// Lists the records as they would be appended.
ImportCounts listImport(
    const ImportInput &input, const QString &fileName, const QString &inName, bool skipExisting, Streams &streams)
{
    const ExistingEntries existing = ExistingEntries::read(fileName, skipExisting);
    qint64 number = existing.records();
    ListingWriter lines(streams.out);
    ToolImportSink sink(streams, inName, [&](const EntryRecord &record) { lines.add(number++, record.raw()); });
    const ImportCounts counts = input.importInto(sink, existing);
    lines.flush();
    return counts;
}

// Appends each record to the new version of the file as it is read; the
// file is replaced only once the whole input is in.
ImportCounts appendImport(
    const ImportInput &input, const QString &fileName, const QString &inName, bool skipExisting, Streams &streams)
{
    ExistingEntries existing(skipExisting);
    DirectoryAppend append(fileName, existing);
    ToolImportSink sink(streams, inName, [&append](const EntryRecord &record) { append.append(record); });
    const ImportCounts counts = input.importInto(sink, existing);
    if (counts.taken > 0)
        append.commit();
    return counts;
}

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

int runImport(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    const QString &inName = invocation.arguments.at(1);
    for (const QString &name : {fileName, inName}) {
        if (isDirectory(name))
            return failure(streams, name, QStringLiteral("Is a directory"));
    }
    QFile in(inName);
    if (!in.open(QIODevice::ReadOnly))
        return failure(streams, inName, in.errorString());
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return failure(streams, inName, in.errorString());

    const ImportOptions options = importOptions(invocation);
    const ImportInput input(content, options);
    if (!input.error().isEmpty())
        return failure(streams, inName, input.error() + QStringLiteral("; nothing was imported"));
    const bool dryRun = invocation.options.contains(QStringLiteral("dry-run"));
    try {
        const ImportCounts counts = dryRun ? listImport(input, fileName, inName, options.skipExisting, streams)
                                           : appendImport(input, fileName, inName, options.skipExisting, streams);
        say(streams.out, importSummary(fileName, counts, dryRun));
    } catch (const io::IoError &error) {
        if (dryRun)
            return ioFailure(streams, fileName, error);
        return failure(streams, fileName, ioText(fileName, error) + QStringLiteral("; the file is unchanged"));
    }
    return Done;
}

ToolOption formatOption()
{
    return {QStringLiteral("format"), {}, {QStringLiteral("csv"), QStringLiteral("vcard")}, QStringLiteral("FORMAT"),
        QStringLiteral("csv: RFC 4180 in UTF-8 with a header row (export: name,surname,phone1,phone2,comments);\n"
                       "      vcard: vCard (export: 3.0 with N, FN, TEL;TYPE=voice, TEL;TYPE=fax, NOTE)"),
        true};
}

// For scripts: who writes its entries as export would.
ToolOption whoFormatOption()
{
    ToolOption option = formatOption();
    option.required = false;
    option.help = QStringLiteral("write the entries as export does instead of as lines:\n      ") + option.help;
    return option;
}

} // namespace

QList<ToolCommand> toolCommands()
{
    const QString file = QStringLiteral("FILE");
    return {
        {QStringLiteral("list"), QStringLiteral("FILE"), {file},
            QStringLiteral("Shows every record of FILE with its record number."),
            QStringLiteral("Each line holds the record number and NAME, SURNAME, PHONE1, PHONE2 and COMMENTS,\n"
                           "separated by tabs, in UTF-8. Nameless records (deleted entries) are listed too.\n"
                           "Each line is printed as its record is read. If a read fails partway, the lines\n"
                           "printed stand, the error follows on standard error and the exit code is 1."),
            {}, runList, {{QStringLiteral("list anna.tkr"), QStringLiteral("every record of anna.tkr, one a line")}}},
        {QStringLiteral("search"), QStringLiteral("FILE [--by name|surname] [--fold] PREFIX"),
            {file, QStringLiteral("PREFIX")},
            QStringLiteral("Shows the records whose surname (or name) starts with PREFIX."),
            QStringLiteral("Matches as the program's letter-grid search does: blanks around PREFIX are dropped,\n"
                           "the letters a-z match either case, and only the first characters of the field count.\n"
                           "An empty PREFIX matches every record. The lines look as those of 'list', and as\n"
                           "there, if a read fails partway, the lines printed stand, the error follows on\n"
                           "standard error and the exit code is 1."),
            {{QStringLiteral("by"), {}, {QStringLiteral("name"), QStringLiteral("surname")}, QStringLiteral("FIELD"),
                 QStringLiteral("the field to compare (default: surname)")},
                {QStringLiteral("fold"), {}, {}, {},
                    QStringLiteral("compare every letter without its case and its accents (e = é, o = Ø, ss = ß,\n"
                                   "      ae = Æ), not only a-z without case; still the first characters")}},
            runSearch,
            {{QStringLiteral("search anna.tkr sm"),
                 QStringLiteral("the records whose surname starts with SM, Sm, sM or sm")},
                {QStringLiteral("search anna.tkr --by name --fold soren"),
                    QStringLiteral("the records whose name starts with Soren, Søren or SØREN")},
                {QStringLiteral("search anna.tkr --by name ''"),
                    QStringLiteral("every record, as 'list' shows them")}}},
        {QStringLiteral("who"), QStringLiteral("FILE NUMBER [--format csv|vcard]"), {file, QStringLiteral("NUMBER")},
            QStringLiteral("Shows the entries whose PHONE1 or PHONE2 is the telephone number NUMBER."),
            QStringLiteral("Numbers are compared on their digits only; blanks, dashes, dots, slashes, brackets\n"
                           "and every other character are ignored. Two numbers are the same when the digits of\n"
                           "one end with those of the other and the shorter has at least 6 digits, so\n"
                           "'+45 33 12 34 56', '0045 33123456' and '33-12-34-56' find each other. Nameless\n"
                           "records (deleted entries) are left out. The lines look as those of 'list'.\n"
                           "Exits with 0 when an entry has the number, with 1 when none has (or on a\n"
                           "failure, told on standard error), with 2 on wrong usage."),
            {whoFormatOption()}, runWho,
            {{QStringLiteral("who anna.tkr '0045 33123456'"),
                 QStringLiteral("the entry of the caller, whether it holds +45 3312 3456 or 33-12-34-56")},
                {QStringLiteral("who anna.tkr 33123456 --format vcard"),
                    QStringLiteral("the caller's entry as a vCard")}}},
        {QStringLiteral("check"), QStringLiteral("FILE"), {file}, QStringLiteral("Tells what is unusual about FILE."),
            QStringLiteral("Reports the record count, a partial record at the end, length bytes above a field's\n"
                           "capacity, and the nameless and blank records. Exits with 1 when the file is damaged\n"
                           "(a partial record or a length above capacity), with 0 otherwise."),
            {}, runCheck,
            {{QStringLiteral("check anna.tkr"),
                QStringLiteral("the record count and what is unusual about the file")}}},
        {QStringLiteral("compact"), QStringLiteral("FILE"), {file},
            QStringLiteral("Drops the nameless records of FILE, as the program does when it closes."),
            QStringLiteral("The other records keep their order; a file left with fewer than two records gets two\n"
                           "blank ones. The new file is written beside FILE as quib.da1 and takes its place in one\n"
                           "rename, so a failure leaves FILE as it was."),
            {}, runCompact,
            {{QStringLiteral("compact anna.tkr"), QStringLiteral("anna.tkr without its deleted entries")}}},
        {QStringLiteral("export"), QStringLiteral("FILE --format csv|vcard [-o OUT]"), {file},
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
                    QStringLiteral("the entries as an address book can read them")}}},
        {QStringLiteral("import"), QStringLiteral("FILE --format csv|vcard [OPTIONS] IN"), {file, QStringLiteral("IN")},
            QStringLiteral("Appends the entries of the CSV or vCard file IN to FILE."),
            QStringLiteral(
                "FILE is created when it does not exist. CSV: the header rows of the tool's own export, Google\n"
                "Contacts, Outlook, Thunderbird, Apple exporters and LinkedIn are recognised in any letter case;\n"
                "comma, semicolon or tab. vCard: 2.1, 3.0 and 4.0. PHONE1 and PHONE2 take the two most useful\n"
                "numbers: preferred, then cell, then other voice numbers, then fax. Text is read as UTF-8\n"
                "(byte-order marks for UTF-8 and UTF-16 are honoured), else as Windows-1252.\n"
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
                {QStringLiteral("dry-run"), {}, {}, {},
                    QStringLiteral("show the records that would be appended and every report; write nothing")}},
            runImport,
            {{QStringLiteral("import anna.tkr --format vcard phone.vcf"),
                 QStringLiteral("the contacts of a phone added to anna.tkr")},
                {QStringLiteral("import anna.tkr --format csv --skip-existing contacts.csv"),
                    QStringLiteral("the rows of contacts.csv that anna.tkr does not hold yet")}}},
        syncCommand(),
    };
}

} // namespace telkaro::tool
