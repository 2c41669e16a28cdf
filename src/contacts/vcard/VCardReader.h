#pragma once

#include "contacts/EntryTexts.h"
#include "contacts/FileEncoding.h"
#include "core/EntryRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace telkaro::contacts {

// Reads vCard 2.1, 3.0 and 4.0 (parseVCards()) and makes one entry of each
// card (entryFromCard()). The text is read in `encoding` where a value has no
// CHARSET; without it, as judgedVCardEncoding() judges.
class VCardReader : public EntryReader
{
public:
    // Reads the text up to its first card, so that error() is known before
    // an entry is handed on. The reader shares `content`, never copies it.
    VCardReader(const QByteArray &content, const TextEncoding *encoding);

    const QString &error() const override { return m_error; }
    void readEntries(ReadSink &sink) const override;

    static ReadResult read(const QByteArray &content);

private:
    QByteArray m_content;
    FileEncoding m_encoding;
    QString m_error;
};

} // namespace telkaro::contacts
