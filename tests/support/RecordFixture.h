#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace telkaro::testing {

// One entry in a line: entry("ANNA", "BERG", "555-1", "", "friend").
EntryRecord entry(const QString &name, const QString &surname = {}, const QString &phone1 = {},
    const QString &phone2 = {}, const QString &comments = {});

QByteArray bytesOf(const QList<EntryRecord> &records);
// Writes a directory file byte for byte in the working directory.
void writeDirectoryFile(const QString &name, const QList<EntryRecord> &records, const QByteArray &tail = {});
// The whole records of a directory file in the working directory.
QList<EntryRecord> readDirectoryFile(const QString &name);
// NAME and SURNAME of each record, "NAME/SURNAME", for short comparisons.
QStringList namesOf(const QList<EntryRecord> &records);
// The records that are not nameless, in their order: what a compaction keeps.
QList<EntryRecord> named(const QList<EntryRecord> &records);

} // namespace telkaro::testing
