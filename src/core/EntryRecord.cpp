/*
 * Converts between the fixed byte layout of a record and the values callers use, as text or as raw
 * Windows-1252 bytes. Text passes through the byte accessors, so the cut to a field's capacity
 * happens in one place, and comparisons look only at the bytes a length covers.
 */
#include "core/EntryRecord.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace telkaro {

QString EntryRecord::text(Field field) const { return cp1252::decode(bytes(field)); }

void EntryRecord::setText(Field field, const QString &value) { setBytes(field, cp1252::encode(value)); }

void EntryRecord::setBytes(Field field, QByteArrayView value)
{
    const Layout layout = layoutOf(field);
    // A 25-byte name is stored as its first 20 bytes. The largest capacity is 50, so the length
    // fits its single byte.
    const int length = std::min<int>(value.size(), layout.capacity);
    m_bytes[layout.offset] = static_cast<char>(length);
    // An empty view may carry no pointer at all, and memcpy must never be given one.
    if (length > 0)
        std::memcpy(m_bytes.data() + layout.offset + 1, value.data(), length);
}

void EntryRecord::clearLengths()
{
    for (const Layout &layout : kLayout)
        m_bytes[layout.offset] = 0;
}

bool EntryRecord::isNameless() const
{
    const QByteArrayView name = bytes(Field::Name);
    // Without the cast, a byte such as 0xC9 would be -55 where char is signed and would count as
    // blank.
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool EntryRecord::hasSameValues(const EntryRecord &other) const
{
    return std::all_of(
        kAllFields.begin(), kAllFields.end(), [&](Field field) { return bytes(field) == other.bytes(field); });
}

EntryRecord EntryRecord::fromRaw(QByteArrayView bytes)
{
    EntryRecord record;
    if (!bytes.isEmpty())
        std::memcpy(record.m_bytes.data(), bytes.data(), std::min<qsizetype>(bytes.size(), kSize));
    return record;
}

QString fieldKey(Field field)
{
    switch (field) {
    case Field::Name:
        return QStringLiteral("name");
    case Field::Surname:
        return QStringLiteral("surname");
    case Field::Phone1:
        return QStringLiteral("phone1");
    case Field::Phone2:
        return QStringLiteral("phone2");
    case Field::Comments:
        return QStringLiteral("comments");
    }
    return {};
}

} // namespace telkaro
