#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace telkaro::contacts {

// vCard 3.0 (RFC 2426) in UTF-8, one card per entry: N (surname; name), FN,
// TEL;TYPE=voice for PHONE1, TEL;TYPE=fax for PHONE2 and NOTE for COMMENTS,
// the last three only when they hold something. Lines end in CRLF and are
// folded at 75 octets, never inside a character.
class VCardWriter
{
public:
    // Appends the card of one record to `out`. Returns the fields in which a
    // control character (other than a tab or a line feed, which vCard can
    // carry) had to be written as a blank.
    static QList<Field> appendCard(QByteArray &out, const EntryRecord &record);
};

// The writer's pieces, for changing one property of a card someone else wrote.
// Appends a Windows-1252 value as escaped UTF-8 text; returns true when a
// control character had to be written as a blank.
bool appendVCardText(QByteArray &out, QByteArrayView cp1252Value);
// Appends a content line folded at 75 octets, with its CRLF.
void appendFoldedLine(QByteArray &out, QByteArrayView line);
// The FN value of an entry, unescaped: its name and surname without the
// blanks and control bytes at their ends, one blank between them.
QByteArray formattedNameOf(const EntryRecord &record);

} // namespace telkaro::contacts
