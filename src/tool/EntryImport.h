#pragma once

#include "core/EntryRecord.h"
#include "tool/ExistingEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace telkaro::tool {

struct ImportOptions
{
    bool csv = true; // else vCard
    QString encoding; // empty: the one the bytes show
    QStringList columns; // empty: from the header row
    bool transliterate = true;
    bool skipExisting = false;
};

// What an import of one input file would do.
struct ImportPlan
{
    std::vector<EntryRecord> records; // to append, in the input's order
    QStringList report; // every line about the input, in its order
    qsizetype read = 0; // entries found in the input
    qsizetype alreadyThere = 0; // left out by skipExisting
    QString error; // set when the input cannot be read: nothing is to be imported
};

// Reads the input and fits its entries into records. Each line of the
// report names a part of the input that was skipped, assumed or changed:
// an entry as "entry 3 (Anna Berg): ...". An entry without a name is left
// out, as is one that `existing` holds already when skipExisting is set.
ImportPlan planImport(const QByteArray &content, const ImportOptions &options, const ExistingEntries &existing);

} // namespace telkaro::tool
