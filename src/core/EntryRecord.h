#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstring>

namespace telkaro {

enum class Field { Name, Surname, Phone1, Phone2, Comments };
constexpr std::array<Field, 5> kAllFields
    = {Field::Name, Field::Surname, Field::Phone1, Field::Phone2, Field::Comments};

// The field's name in lower case, as CSV headers and messages write it: "phone1".
QString fieldKey(Field field);

// One entry: five length-prefixed strings of Windows-1252 bytes in 135 bytes.
// The bytes after a value carry no meaning and are left as they are.
class EntryRecord
{
public:
    static constexpr int kSize = 135;

    static constexpr int offset(Field field) { return layoutOf(field).offset; }
    static constexpr int capacity(Field field) { return layoutOf(field).capacity; }

    // The stored value; a length byte above the capacity reads as the capacity.
    // Inline, since a search asks it of every record.
    QByteArrayView bytes(Field field) const { return bytesIn(m_bytes.data(), field); }
    // The same, read in place from the kSize bytes of a record as the file holds them.
    static QByteArrayView bytesIn(const char *raw, Field field)
    {
        const Layout layout = layoutOf(field);
        const int length = static_cast<unsigned char>(raw[layout.offset]);
        return QByteArrayView(raw + layout.offset + 1, length < layout.capacity ? length : layout.capacity);
    }
    QString text(Field field) const;

    // Stores the value cut to the field's capacity; characters Windows-1252
    // cannot hold become '?'.
    void setText(Field field, const QString &value);
    void setBytes(Field field, QByteArrayView value);

    // The blank record: every length 0, the other bytes as they were.
    void clearLengths();

    // NAME empty or made only of bytes 0-32.
    bool isNameless() const;

    const char *raw() const { return m_bytes.data(); }
    void setRaw(const char *bytes) { std::memcpy(m_bytes.data(), bytes, kSize); }
    static EntryRecord fromRaw(QByteArrayView bytes); // first kSize bytes, zero-padded

    bool operator==(const EntryRecord &other) const { return m_bytes == other.m_bytes; }
    // The same five values, whatever lies after them (those bytes carry no meaning).
    bool hasSameValues(const EntryRecord &other) const;

private:
    struct Layout
    {
        int offset;
        int capacity;
    };
    static constexpr std::array<Layout, 5> kLayout = {{{0, 20}, {21, 20}, {42, 20}, {63, 20}, {84, 50}}};
    static constexpr Layout layoutOf(Field field) { return kLayout[static_cast<int>(field)]; }

    std::array<char, kSize> m_bytes{};
};

} // namespace telkaro
