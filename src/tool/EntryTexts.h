#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <array>
#include <vector>

namespace telkaro::tool {

// One entry as an address book holds it: five texts of any length and any
// characters, before they are fitted into a record.
class EntryTexts
{
public:
    QString &operator[](Field field) { return m_values[static_cast<int>(field)]; }
    const QString &operator[](Field field) const { return m_values[static_cast<int>(field)]; }
    bool operator==(const EntryTexts &other) const { return m_values == other.m_values; }

private:
    std::array<QString, 5> m_values;
};

// What a reader made of a whole input file: every entry, or the reason the
// file is not valid (then no entry is to be used).
struct ReadResult
{
    std::vector<EntryTexts> entries;
    QString error; // empty when the file was valid

    static ReadResult invalid(const QString &why) { return {{}, why}; }
};

// The column names of the CSV header and the words used in messages.
QString fieldKey(Field field);

} // namespace telkaro::tool
