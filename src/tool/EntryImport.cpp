#include "tool/EntryImport.h"

#include "tool/CsvFormat.h"
#include "tool/EntryFitting.h"
#include "tool/VCardFormat.h"

namespace telkaro::tool {
namespace {

QString entryLabel(std::size_t index, const EntryTexts &texts)
{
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
        if (!texts[field].trimmed().isEmpty())
            held.append(fieldKey(field) + QLatin1Char(' ') + texts[field].simplified());
    }
    QString note = QStringLiteral("no name, so not imported (a record without a name counts as deleted)");
    if (!held.isEmpty())
        note += QStringLiteral("; it held ") + held.join(QStringLiteral(", "));
    return note;
}

ReadResult readInput(const QByteArray &content, const ImportOptions &options)
{
    if (!options.csv && options.encoding.isEmpty())
        return VCardReader::read(content);
    const std::optional<FileEncoding> encoding = fileEncoding(content, options.encoding);
    if (!encoding)
        return ReadResult::invalid(QStringLiteral("the encoding '%1' is not known").arg(options.encoding));
    if (options.csv)
        return CsvReader::read(content, *encoding, options.columns);
    return VCardReader::read(content, encoding->encoding);
}

} // namespace

ImportPlan planImport(const QByteArray &content, const ImportOptions &options, const ExistingEntries &existing)
{
    ImportPlan plan;
    const ReadResult read = readInput(content, options);
    if (!read.error.isEmpty()) {
        plan.error = read.error;
        return plan;
    }
    plan.read = qsizetype(read.entries.size());
    plan.report = read.notes;
    plan.records.reserve(read.entries.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const ReadEntry &entry = read.entries[i];
        QStringList notes = entry.notes;
        const EntryRecord record = fitIntoRecord(entry.texts, notes, options.transliterate);
        std::optional<qint64> there;
        if (record.isNameless())
            notes.append(namelessNote(entry.texts));
        else if (options.skipExisting && (there = existing.find(record)))
            notes.append(QStringLiteral("already in the file as record %1, left out").arg(*there));
        if (!notes.isEmpty()) {
            const QString label = entryLabel(i, entry.texts);
            for (const QString &note : notes)
                plan.report.append(label + QStringLiteral(": ") + note);
        }
        if (there)
            ++plan.alreadyThere;
        else if (!record.isNameless())
            plan.records.push_back(record);
    }
    return plan;
}

} // namespace telkaro::tool
