#pragma once

#include "contacts/import/EntryImport.h"

#include <QString>
#include <functional>
#include <optional>

namespace telkaro::contacts {

// Each line of an import's report, as it comes.
using ReportLine = std::function<void(const QString &line)>;

// The format an address book's file is read in, told by its extension
// (.csv; .vcf or .vcard), or nothing for a file of another kind.
std::optional<bool> isCsvByExtension(const QString &fileName);

// What appendImport would do to the directory file, which stays as it is.
// Throws io::IoError.
ImportCounts previewImport(
    const ImportInput &input, const QString &fileName, bool skipExisting, const ReportLine &report);

// Appends the input's entries to the directory file, which is created when it
// does not exist. The new version is built beside the file, locked from its
// first read, and takes its place in one rename once the whole input is in;
// with nothing to add the file stays as it was. Throws io::IoError.
ImportCounts appendImport(
    const ImportInput &input, const QString &fileName, bool skipExisting, const ReportLine &report);

} // namespace telkaro::contacts
