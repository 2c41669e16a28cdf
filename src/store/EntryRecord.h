#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace telkaro {

enum class Field { Name, Surname, Phone1, Phone2, Comments };
constexpr std::array<Field, 5> kAllFields
    = {Field::Name, Field::Surname, Field::Phone1, Field::Phone2, Field::Comments};

// One entry: five length-prefixed strings of Windows-1252 bytes in 135 bytes.
// The bytes after a value carry no meaning and are left as they are.
class EntryRecord
{
public:
    static constexpr int kSize = 135;

    static int offset(Field field);
    static int capacity(Field field);

    // The stored value; a length byte above the capacity reads as the capacity.
    QByteArrayView bytes(Field field) const;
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
    void setRaw(const char *bytes);
    static EntryRecord fromRaw(QByteArrayView bytes); // first kSize bytes, zero-padded

    bool operator==(const EntryRecord &other) const { return m_bytes == other.m_bytes; }

private:
    std::array<char, kSize> m_bytes{};
};

} // namespace telkaro
