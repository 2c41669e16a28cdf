/*
 * Writes five texts into a record field by field, and adds a note where a value changes. Pure
 * ASCII text takes a short path that copies it byte for byte; other text is rewritten in Latin
 * letters if allowed and needed, then encoded as Windows-1252. Both paths report a cut against the
 * field's capacity.
 */
#include "contacts/EntryFitting.h"

#include "contacts/Transliteration.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace telkaro::contacts {
namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Most imported text is ASCII, which needs neither the check nor the table.
bool fitAscii(EntryRecord &record, Field field, const QString &value, QStringList &notes)
{
    // False leaves the record and the notes untouched, so the caller can take the full path.
    if (!isAscii(value))
        return false;
    char bytes[64];
    // The buffer relies on Comments being the field with the largest capacity.
    static_assert(EntryRecord::capacity(Field::Comments) <= int(sizeof bytes));
    const int capacity = EntryRecord::capacity(field);
    const int length = int(std::min<qsizetype>(value.size(), capacity));
    for (int i = 0; i < length; ++i)
        bytes[i] = char(value[i].unicode());
    if (value.size() > capacity)
        notes.append(
            QStringLiteral("%1: %2 characters, cut to %3").arg(fieldKey(field)).arg(value.size()).arg(capacity));
    record.setBytes(field, QByteArrayView(bytes, length));
    return true;
}

} // namespace

EntryRecord fitIntoRecord(const EntryTexts &texts, QStringList &notes, bool transliterate)
{
    EntryRecord record;
    for (const Field field : kAllFields) {
        if (fitAscii(record, field, texts[field], notes))
            continue;
        QString value = texts[field];
        if (transliterate && !cp1252::canEncode(value)) {
            value = transliteratedForWindows1252(value);
            notes.append(QStringLiteral("%1: %2 stored as %3").arg(fieldKey(field), texts[field], value));
        }
        // Checked again, as transliteration can leave characters that have no Latin form.
        if (!cp1252::canEncode(value))
            notes.append(
                QStringLiteral("%1: characters that Windows-1252 cannot hold were stored as '?'").arg(fieldKey(field)));
        const QByteArray bytes = cp1252::encode(value);
        const int capacity = EntryRecord::capacity(field);
        // Counted in encoded bytes and after transliteration, which can change the length.
        if (bytes.size() > capacity)
            notes.append(
                QStringLiteral("%1: %2 characters, cut to %3").arg(fieldKey(field)).arg(bytes.size()).arg(capacity));
        record.setBytes(field, bytes);
    }
    return record;
}

} // namespace telkaro::contacts
