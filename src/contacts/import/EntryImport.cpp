/*
 * Turns the content of an address book file into records ready to append. ImportInput picks a
 * reader for the format and encoding, and importInto() has it hand each entry to a FittingSink,
 * which rewrites the phone numbers, fits the texts into a record, reports the notes and passes on
 * what is neither nameless nor already there. Callers check error() before importInto(), which
 * does not look at it.
 */
#include "contacts/import/EntryImport.h"

#include "contacts/EntryFitting.h"
#include "contacts/csv/CsvReader.h"
#include "contacts/phone/PhoneRewriting.h"
#include "contacts/vcard/VCardReader.h"

namespace telkaro::contacts {
namespace {

// Takes a zero-based index: 2 with the name Anna and the surname Berg gives "entry 3 (Anna Berg)".
QString entryLabel(std::size_t index, const EntryTexts &texts)
{
    const QString shown
        = QStringList{texts[Field::Name].trimmed(), texts[Field::Surname].trimmed()}.join(QLatin1Char(' ')).trimmed();
    // The name is put in last, so a "%1" within it stays plain text.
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

// A report line shows the file's values, and a carriage return or an escape
// among them would overwrite or restyle the user's terminal: such characters
// are shown as escapes ("\r", "\x1b").
QString withControlsEscaped(const QString &line)
{
    QString shown;
    shown.reserve(line.size());
    for (const QChar c : line) {
        const char16_t code = c.unicode();
        // The range 0x80 to 0x9f holds control characters too, so 0x9b is shown as "\x9b", while
        // 0xa0 and above are kept.
        if (code >= 0x20 && code != 0x7f && !(code >= 0x80 && code < 0xa0))
            shown.append(c);
        else if (code == u'\r')
            shown.append(QLatin1String("\\r"));
        else if (code == u'\n')
            shown.append(QLatin1String("\\n"));
        else if (code == u'\t')
            shown.append(QLatin1String("\\t"));
        else
            shown.append(QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0')));
    }
    return shown;
}

// Fits each entry into a record as the reader hands it on.
class FittingSink : public ReadSink
{
public:
    FittingSink(ImportSink &sink, const ImportOptions &options, const ExistingEntries &existing)
        : m_sink(sink)
        , m_options(options)
        , m_existing(existing)
        , m_phones(options.phoneFormat, options.region)
    {}

    const ImportCounts &counts() const { return m_counts; }

    void note(const QString &text) override { m_sink.report(withControlsEscaped(text)); }

    void entry(ReadEntry &&entry) override
    {
        // Counted before anything is decided, so the number in a label is the entry's place in the
        // input, left-out entries included.
        const qsizetype index = m_counts.read++;
        QStringList &notes = entry.notes;
        // The numbers are rewritten first, since the record and the notes below are made from the
        // rewritten texts.
        m_phones.rewrite(entry.texts, notes);
        const EntryRecord record = fitIntoRecord(entry.texts, notes, m_options.transliterate);
        std::optional<qint64> there;
        // Judged on the fitted record, not on the texts; a nameless one is not looked up, so
        // `there` stays empty for it.
        if (record.isNameless())
            notes.append(namelessNote(entry.texts));
        else if (m_options.skipExisting && (there = m_existing.find(record)))
            notes.append(QStringLiteral("already in the file as record %1, left out").arg(*there));
        if (!notes.isEmpty()) {
            const QString label = entryLabel(std::size_t(index), entry.texts);
            for (const QString &note : notes)
                m_sink.report(withControlsEscaped(label + QStringLiteral(": ") + note));
        }
        // A nameless entry counts only as read: 10 read, 7 taken and 2 already there leave 1
        // without a name.
        if (there) {
            ++m_counts.alreadyThere;
        } else if (!record.isNameless()) {
            ++m_counts.taken;
            m_sink.record(record);
        }
    }

private:
    ImportSink &m_sink;
    const ImportOptions &m_options;
    const ExistingEntries &m_existing;
    PhoneRewriting m_phones;
    ImportCounts m_counts;
};

} // namespace

ImportInput::ImportInput(const QByteArray &content, const ImportOptions &options)
    : m_options(options)
{
    if (!options.csv && options.encoding.isEmpty()) {
        m_reader = std::make_unique<VCardReader>(content, nullptr);
    } else if (const std::optional<FileEncoding> encoding = fileEncoding(content, options.encoding); !encoding) {
        // No reader is made on this path, so m_reader stays null and importInto() has to test for
        // it.
        m_error = QStringLiteral("the encoding '%1' is not known").arg(options.encoding);
        return;
    } else if (options.csv) {
        m_reader = std::make_unique<CsvReader>(content, *encoding, options.columns);
    } else {
        m_reader = std::make_unique<VCardReader>(content, &encoding->encoding);
    }
    m_error = m_reader->error();
}

ImportCounts ImportInput::importInto(ImportSink &sink, const ExistingEntries &existing) const
{
    // Keeps references to the sink, the options and the existing entries, so it must not outlive
    // this call.
    FittingSink fitting(sink, m_options, existing);
    if (m_reader)
        m_reader->readEntries(fitting);
    return fitting.counts();
}

} // namespace telkaro::contacts
