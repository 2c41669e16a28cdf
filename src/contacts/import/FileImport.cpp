/*
 * Runs an import against a directory file, either as a trial that numbers the records or for real.
 * Both hand importInto() a CallbackSink and differ in what its function does with a record, so the
 * same rules decide which entries are left out.
 */
#include "contacts/import/FileImport.h"

#include "core/DirectoryAppend.h"
#include "core/ExistingEntries.h"

#include <QFileInfo>

namespace telkaro::contacts {
namespace {

class CallbackSink : public ImportSink
{
public:
    CallbackSink(const ReportLine &report, std::function<void(const EntryRecord &)> take)
        : m_report(report)
        , m_take(std::move(take))
    {}

    void report(const QString &line) override { m_report(line); }
    void record(const EntryRecord &record) override { m_take(record); }

private:
    // Held by reference, so the caller's function must outlive the sink.
    const ReportLine &m_report;
    std::function<void(const EntryRecord &)> m_take;
};

} // namespace

std::optional<bool> isCsvByExtension(const QString &fileName)
{
    // "Book.CSV" gives "csv", while "book.csv.bak" gives "bak" and so no format.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return true;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return false;
    return std::nullopt;
}

ImportCounts previewImport(const ImportInput &input, const QString &fileName, bool skipExisting,
    const ReportLine &report, const WouldAppend &wouldAppend)
{
    const ExistingEntries existing = ExistingEntries::read(fileName, skipExisting);
    // With 12 records in the file, the first new one is numbered 12 and the next 13.
    qint64 number = existing.records();
    CallbackSink sink(report, [&](const EntryRecord &record) {
        if (wouldAppend)
            wouldAppend(number++, record);
    });
    return input.importInto(sink, existing);
}

ImportCounts appendImport(
    const ImportInput &input, const QString &fileName, bool skipExisting, const ReportLine &report)
{
    ExistingEntries existing(skipExisting);
    // Set up before the import starts, since importInto() looks entries up in the same `existing`
    // that is handed over here.
    DirectoryAppend append(fileName, existing);
    CallbackSink sink(report, [&append](const EntryRecord &record) { append.append(record); });
    const ImportCounts counts = input.importInto(sink, existing);
    if (counts.taken > 0)
        append.commit();
    return counts;
}

} // namespace telkaro::contacts
