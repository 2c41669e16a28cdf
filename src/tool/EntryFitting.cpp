/*
 * Turns the texts of one entry into the bytes of a record, one field at a time, with a note for
 * each change.
 */
#include "tool/EntryFitting.h"

#include "platform/Cp1252.h"
#include "tool/Transliteration.h"

namespace telkaro::tool {

EntryRecord fitIntoRecord(const EntryTexts &texts, QStringList &notes, bool transliterate)
{
    EntryRecord record;
    for (const Field field : kAllFields) {
        QString value = texts[field];
        if (transliterate && !cp1252::canEncode(value)) {
            value = transliteratedForWindows1252(value);
            // Filling all places in one arg() call keeps a %3 inside an imported text from being
            // taken for a place.
            notes.append(QStringLiteral("%1: %2 stored as %3").arg(fieldKey(field), texts[field], value));
        }
        // Tested again, as transliteration may leave characters that still do not fit.
        if (!cp1252::canEncode(value))
            notes.append(
                QStringLiteral("%1: characters that Windows-1252 cannot hold were stored as '?'").arg(fieldKey(field)));
        const QByteArray bytes = cp1252::encode(value);
        const int capacity = EntryRecord::capacity(field);
        if (bytes.size() > capacity)
            notes.append(
                QStringLiteral("%1: %2 characters, cut to %3").arg(fieldKey(field)).arg(bytes.size()).arg(capacity));
        record.setBytes(field, bytes);
    }
    return record;
}

} // namespace telkaro::tool
