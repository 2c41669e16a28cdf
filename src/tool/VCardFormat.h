#pragma once

#include "core/EntryRecord.h"
#include "tool/EntryTexts.h"

#include <QByteArray>
#include <QList>

namespace telkaro::tool {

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

// Reads vCard 3.0 and 4.0 (RFC 2426, RFC 6350) in UTF-8: folded lines,
// escapes, property groups, quoted and bare parameters. NAME and SURNAME come
// from N (given name; family name), or from FN split at its last blank when a
// card has no N; PHONE2 is the first TEL of type fax, PHONE1 the first other
// TEL, COMMENTS the first NOTE. Other properties are not kept.
class VCardReader
{
public:
    static ReadResult read(const QByteArray &content);
};

} // namespace telkaro::tool
