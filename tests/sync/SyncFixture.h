#pragma once

#include "core/EntryRecord.h"
#include "support/RecordFixture.h"
#include "sync/CardMapping.h"
#include "sync/SyncCard.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>

namespace telkaro::testing {

// A card's text from lines written with "\n", as a vdir holds it (CRLF).
inline QByteArray cardText(QByteArray lines) { return lines.replace("\n", "\r\n"); }

// Every *.vcf of a folder by name, with its bytes.
inline QMap<QString, QByteArray> cardFiles(const QString &folder)
{
    QMap<QString, QByteArray> cards;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            cards.insert(name, file.readAll());
    }
    return cards;
}

// Every file under the working directory with its bytes: the directory
// file, the cards, the trash and the state of a pair.
inline QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
    }
    return files;
}

// The name of the one card of the folder whose file holds `text`.
inline QString cardNamed(const QString &folder, const QByteArray &text)
{
    const QMap<QString, QByteArray> cards = cardFiles(folder);
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        if (it.value().contains(text))
            return it.key();
    }
    return {};
}

// "NAME/SURNAME/PHONE1/PHONE2/COMMENTS" of one record.
inline QString valuesOf(const EntryRecord &record)
{
    QStringList values;
    for (const Field field : kAllFields)
        values.append(record.text(field));
    return values.join(QLatin1Char('/'));
}

// The values each card of the folder gives an entry, sorted.
inline QStringList cardValues(const QString &folder)
{
    QStringList values;
    for (const QByteArray &bytes : cardFiles(folder)) {
        QString error;
        const std::optional<sync::SyncCard> card = sync::SyncCard::parse(bytes, error);
        values.append(card ? valuesOf(sync::mapCard(*card).record) : QStringLiteral("unreadable: ") + error);
    }
    values.sort();
    return values;
}

// The values of the named records, sorted.
inline QStringList entryValues(const QList<EntryRecord> &records)
{
    QStringList values;
    for (const EntryRecord &record : named(records))
        values.append(valuesOf(record));
    values.sort();
    return values;
}

} // namespace telkaro::testing
