#include "support/RecordFixture.h"

#include <QFile>
#include <QStringList>

namespace telkaro::testing {

EntryRecord entry(
    const QString &name, const QString &surname, const QString &phone1, const QString &phone2, const QString &comments)
{
    EntryRecord record;
    record.setText(Field::Name, name);
    record.setText(Field::Surname, surname);
    record.setText(Field::Phone1, phone1);
    record.setText(Field::Phone2, phone2);
    record.setText(Field::Comments, comments);
    return record;
}

QByteArray bytesOf(const QList<EntryRecord> &records)
{
    QByteArray bytes;
    for (const EntryRecord &record : records)
        bytes.append(record.raw(), EntryRecord::kSize);
    return bytes;
}

void writeDirectoryFile(const QString &name, const QList<EntryRecord> &records, const QByteArray &tail)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture %s", qPrintable(name));
    file.write(bytesOf(records) + tail);
}

QList<EntryRecord> readDirectoryFile(const QString &name)
{
    QFile file(name);
    QList<EntryRecord> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 0; at + EntryRecord::kSize <= bytes.size(); at += EntryRecord::kSize)
        records.append(EntryRecord::fromRaw(QByteArrayView(bytes.constData() + at, EntryRecord::kSize)));
    return records;
}

QStringList namesOf(const QList<EntryRecord> &records)
{
    QStringList names;
    for (const EntryRecord &record : records)
        names.append(record.text(Field::Name) + QLatin1Char('/') + record.text(Field::Surname));
    return names;
}

QList<EntryRecord> named(const QList<EntryRecord> &records)
{
    QList<EntryRecord> kept;
    for (const EntryRecord &record : records) {
        if (!record.isNameless())
            kept.append(record);
    }
    return kept;
}

} // namespace telkaro::testing
