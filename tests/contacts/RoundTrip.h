#pragma once

#include "contacts/EntryFitting.h"
#include "contacts/EntryTexts.h"
#include "core/EntryRecord.h"

#include <QtTest>

namespace telkaro::testing {

// What an import read gives back every value of the records, byte for byte,
// with nothing cut or replaced on the way into a record.
inline void verifyReadGivesBack(const contacts::ReadResult &result, const QList<EntryRecord> &records)
{
    QCOMPARE(result.error, QString());
    QCOMPARE(result.notes, QStringList());
    QCOMPARE(result.entries.size(), std::size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        QStringList notes = result.entries[i].notes;
        const EntryRecord back = contacts::fitIntoRecord(result.entries[i].texts, notes);
        QCOMPARE(notes, QStringList());
        for (const Field field : kAllFields)
            QCOMPARE(back.bytes(field).toByteArray(), records[i].bytes(field).toByteArray());
    }
}

} // namespace telkaro::testing
