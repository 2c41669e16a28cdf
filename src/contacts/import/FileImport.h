#pragma once

#include "contacts/import/EntryImport.h"

#include <QString>
#include <functional>
#include <optional>

namespace telkaro::contacts {

// Each line of an import's report, as it comes.
using ReportLine = std::function<void(const QString &line)>;
// Each record an import would append, with the record number it would get.
using WouldAppend = std::function<void(qint64 number, const EntryRecord &record)>;

// The format an address book's file is read in, told by its extension
// (.csv; .vcf or .vcard), or nothing for a file of another kind.
std::optional<bool> isCsvByExtension(const QString &fileName);

// What appendImport would do to the directory file, which stays as it is:
// each record it would append is handed to `wouldAppend`, when given.
// Throws io::IoError.
ImportCounts previewImport(const ImportInput &input, const QString &fileName, bool skipExisting,
    const ReportLine &report, const WouldAppend &wouldAppend = {});

// Appends the input's entries to the directory file, which is created when it
// does not exist. The new version is built beside the file, locked from its
// first read, and takes its place in one rename once the whole input is in;
// with nothing to add the file stays as it was. Throws io::IoError.
ImportCounts appendImport(
    const ImportInput &input, const QString &fileName, bool skipExisting, const ReportLine &report);

} // namespace telkaro::contacts
