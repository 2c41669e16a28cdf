/*
 * Looks up each Windows-1252 byte's UTF-8 form in a table that the first call builds, and appends
 * it to what the output already holds.
 */
#include "contacts/Utf8Bytes.h"

#include "platform/Cp1252.h"

#include <QString>
#include <array>

namespace telkaro::contacts {
namespace {

struct Utf8Form
{
    // Three are enough, since every Windows-1252 character lies below U+10000: € takes E2 82 AC.
    char bytes[3];
    int size;
};

std::array<Utf8Form, 256> makeTable()
{
    std::array<Utf8Form, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const QByteArray utf8 = QString(cp1252::decodeByte(static_cast<unsigned char>(b))).toUtf8();
        table[b].size = int(utf8.size());
        for (int i = 0; i < table[b].size; ++i)
            table[b].bytes[i] = utf8[i];
    }
    return table;
}

} // namespace

void appendUtf8(QByteArray &out, QByteArrayView cp1252Bytes)
{
    static const std::array<Utf8Form, 256> table = makeTable();
    for (const char c : cp1252Bytes) {
        // The cast keeps é, 0xE9, from being a negative index where char is signed.
        const Utf8Form &form = table[static_cast<unsigned char>(c)];
        if (form.size == 1)
            out.append(form.bytes[0]);
        else
            out.append(form.bytes, form.size);
    }
}

} // namespace telkaro::contacts
