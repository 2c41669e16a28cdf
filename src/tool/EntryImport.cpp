/*
 * Plans an import without touching the directory file. planImport() ties a PlanSink to an empty
 * plan, and readInput() picks the reader and the encoding; the reader then hands notes and entries
 * to the sink, which fits each entry, reports on it and decides whether its record joins the plan.
 */
#include "tool/EntryImport.h"

#include "tool/CsvFormat.h"
#include "tool/EntryFitting.h"
#include "tool/VCardFormat.h"

namespace telkaro::tool {
namespace {

QString entryLabel(std::size_t index, const EntryTexts &texts)
{
    // The outer trimmed() removes the blank that join() leaves when one part is empty: index 2
    // with only the surname Berg gives "entry 3 (Berg)".
    const QString shown
        = QStringList{texts[Field::Name].trimmed(), texts[Field::Surname].trimmed()}.join(QLatin1Char(' ')).trimmed();
    return shown.isEmpty() ? QStringLiteral("entry %1").arg(index + 1)
                           : QStringLiteral("entry %1 (%2)").arg(index + 1).arg(shown);
}

// What is lost with an entry left out for having no name, so that no number goes unnamed.
QString namelessNote(const EntryTexts &texts)
{
    QStringList held;
    for (const Field field : kAllFields) {
        // simplified() also turns line breaks into blanks, which keeps the note on one line.
        if (!texts[field].trimmed().isEmpty())
            held.append(fieldKey(field) + QLatin1Char(' ') + texts[field].simplified());
    }
    QString note = QStringLiteral("no name, so not imported (a record without a name counts as deleted)");
    if (!held.isEmpty())
        note += QStringLiteral("; it held ") + held.join(QStringLiteral(", "));
    return note;
}

// Fits each entry into a record as the reader hands it on.
class PlanSink : public ReadSink
{
public:
    PlanSink(ImportPlan &plan, const ImportOptions &options, const ExistingEntries &existing)
        : m_plan(plan)
        , m_options(options)
        , m_existing(existing)
    {}

    void note(const QString &text) override { m_plan.report.append(text); }

    void entry(ReadEntry &&entry) override
    {
        const qsizetype index = m_plan.read++;
        // The reader's own notes on the entry stay in front of those added here.
        QStringList &notes = entry.notes;
        const EntryRecord record = fitIntoRecord(entry.texts, notes, m_options.transliterate);
        // Set only for a named record that `existing` holds; equal entries within the input are
        // not compared with each other.
        std::optional<qint64> there;
        if (record.isNameless())
            notes.append(namelessNote(entry.texts));
        else if (m_options.skipExisting && (there = m_existing.find(record)))
            notes.append(QStringLiteral("already in the file as record %1, left out").arg(*there));
        if (!notes.isEmpty()) {
            const QString label = entryLabel(std::size_t(index), entry.texts);
            for (const QString &note : notes)
                m_plan.report.append(label + QStringLiteral(": ") + note);
        }
        // A nameless entry takes neither branch, so it shows only in the read count and the
        // report.
        if (there)
            ++m_plan.alreadyThere;
        else if (!record.isNameless())
            m_plan.records.push_back(record);
    }

private:
    ImportPlan &m_plan;
    const ImportOptions &m_options;
    const ExistingEntries &m_existing;
};

QString readInput(const QByteArray &content, const ImportOptions &options, ReadSink &sink)
{
    if (!options.csv && options.encoding.isEmpty())
        return VCardReader::read(content, nullptr, sink);
    const std::optional<FileEncoding> encoding = fileEncoding(content, options.encoding);
    if (!encoding)
        return QStringLiteral("the encoding '%1' is not known").arg(options.encoding);
    if (options.csv)
        return CsvReader::read(content, *encoding, options.columns, sink);
    return VCardReader::read(content, &encoding->encoding, sink);
}

} // namespace

ImportPlan planImport(const QByteArray &content, const ImportOptions &options, const ExistingEntries &existing)
{
    ImportPlan plan;
    PlanSink sink(plan, options, existing);
    if (QString error = readInput(content, options, sink); !error.isEmpty()) {
        // Entries may have reached the plan before the error; a fresh plan drops them along with
        // their counts and report lines.
        ImportPlan failed;
        failed.error = std::move(error);
        return failed;
    }
    return plan;
}

} // namespace telkaro::tool
