#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace telkaro::contacts {

// vCard 3.0 (RFC 2426) in UTF-8, one card per entry: N (surname; name), FN,
// TEL;TYPE=home,voice for PHONE1, TEL;TYPE=fax for PHONE2, NOTE for COMMENTS
// (these three only when they hold something) and UID. The types are those
// that abook, khard and python3-vobject all keep: abook drops a TEL typed
// only voice. Lines end in CRLF and are folded at 75 octets, never inside a
// character.
class VCardWriter
{
public:
    // Appends the card of one record to `out`, with `uid` as its UID (address
    // books that keep a folder of cards list none without one). Returns the
    // fields in which a control character (other than a tab or a line feed,
    // which vCard can carry) had to be written as a blank.
    static QList<Field> appendCard(QByteArray &out, const EntryRecord &record, QByteArrayView uid);
    // A new UID, as a first export or sync gives each card.
    static QByteArray newUid();
};

// The writer's pieces, for changing one property of a card someone else wrote.
// The name and parameters that PHONE1, PHONE2 or COMMENTS (not the name or
// the surname: N holds them) are written with.
const char *vCardHeadOf(Field field);
// Appends a Windows-1252 value as escaped UTF-8 text; returns true when a
// control character had to be written as a blank.
bool appendVCardText(QByteArray &out, QByteArrayView cp1252Value);
// Appends a content line folded at 75 octets, with its CRLF.
void appendFoldedLine(QByteArray &out, QByteArrayView line);
// The FN value of an entry, unescaped: its name and surname without the
// blanks and control bytes at their ends, one blank between them.
QByteArray formattedNameOf(const EntryRecord &record);

} // namespace telkaro::contacts
