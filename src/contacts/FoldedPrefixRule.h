#pragma once

#include "core/EntryRecord.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace telkaro::contacts {

// A text as `search --fold` compares it: every letter without its accents
// and its case (é = e, Ø = o, ß = ss, Æ = ae, İ = i), by Unicode
// compatibility decomposition and full case folding, in UTF-8.
QByteArray foldLetters(const QString &text);

// A record's field matches when its folded text begins with the folded
// prefix; blanks (codes 0-32) around the prefix are dropped first and it is
// cut to 20 characters, as the window program does, and the empty prefix
// matches every record.
class FoldedPrefixRule
{
public:
    FoldedPrefixRule(const QString &prefix, Field field);

    bool matches(const char *raw) const;

    // The folded form of one Windows-1252 byte.
    struct FoldedByte
    {
        char bytes[16];
        int size;
    };
    using FoldedBytes = std::array<FoldedByte, 256>;

private:
    QByteArray m_key;
    Field m_field;
    const FoldedBytes &m_bytes; // made once for every rule
};

} // namespace telkaro::contacts
