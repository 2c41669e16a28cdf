#pragma once

#include "contacts/EntryTexts.h"
#include "contacts/phone/PhoneNumbers.h"
#include "core/EntryRecord.h"
#include "core/ExistingEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace telkaro::contacts {

struct ImportOptions
{
    bool csv = true; // else vCard
    QString encoding; // empty: the one the bytes show
    QStringList columns; // empty: from the header row
    bool transliterate = true;
    bool skipExisting = false;
    PhoneFormat phoneFormat = PhoneFormat::AsIs;
    QString region; // the home region that reads the numbers, or empty
};

// What an import did with the entries of its input.
struct ImportCounts
{
    qsizetype read = 0; // entries found in the input
    qsizetype taken = 0; // records handed on to be appended
    qsizetype alreadyThere = 0; // left out by skipExisting
};

// Where an import hands on, in the input's order, each record to append and
// each line of its report.
class ImportSink
{
public:
    virtual ~ImportSink() = default;
    virtual void report(const QString &line) = 0;
    virtual void record(const EntryRecord &record) = 0;
};

// An input file to import, read far enough to know whether it can be read at all.
class ImportInput
{
public:
    ImportInput(const QByteArray &content, const ImportOptions &options);
    ImportInput(const ImportInput &) = delete;
    ImportInput &operator=(const ImportInput &) = delete;

    // Set when the input cannot be read: nothing is to be imported.
    const QString &error() const { return m_error; }

    // Reads the entries and fits each into a record as it is read. Each line
    // of the report names a part of the input that was skipped, assumed or
    // changed: an entry as "entry 3 (Anna Berg): ...". An entry without a
    // name is left out, as is one that `existing` holds already when
    // skipExisting is set.
    ImportCounts importInto(ImportSink &sink, const ExistingEntries &existing) const;

private:
    ImportOptions m_options;
    std::unique_ptr<EntryReader> m_reader;
    QString m_error;
};

} // namespace telkaro::contacts
