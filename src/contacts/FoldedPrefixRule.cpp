/*
 * Compares letters without accents or case by turning the prefix and the record's field into the
 * same folded UTF-8. The constructor folds the prefix once into m_key. Field bytes are folded
 * through a table of 256 entries that foldLetters() fills on first use, so matches() makes no
 * Unicode calls. Both sides pass through foldLetters(), so a change to its folding reaches prefix
 * and field alike.
 */
#include "contacts/FoldedPrefixRule.h"

#include "platform/Cp1252.h"
#include "platform/TextRules.h"

#include <array>
#include <cstring>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace telkaro::contacts {
namespace {

// Applied before folding, and folding can lengthen a text: twenty ß become forty bytes of s, so
// m_key may be longer than this.
constexpr int kPrefixCapacity = 20;

// Letters that Unicode does not decompose, written as their plain letters.
const char16_t *plainLetters(UChar32 c)
{
    // Only small letters are listed, as foldLetters() folds case before it looks here: Ø arrives
    // as ø.
    switch (c) {
    case u'æ':
        return u"ae";
    case u'ø':
        return u"o";
    case u'œ':
        return u"oe";
    case u'þ':
        return u"th";
    case u'ð':
    case u'đ':
        return u"d";
    case u'ł':
        return u"l";
    case u'ı':
        return u"i";
    case u'ħ':
        return u"h";
    case u'ŧ':
        return u"t";
    default:
        return nullptr;
    }
}

icu::UnicodeString decomposed(const icu::UnicodeString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString result = nfkd->normalize(text, status);
    return U_FAILURE(status) ? text : result;
}

FoldedPrefixRule::FoldedBytes makeFoldedBytes()
{
    FoldedPrefixRule::FoldedBytes table{};
    for (int b = 0; b < 256; ++b) {
        const QByteArray folded = foldLetters(QString(cp1252::decodeByte(uchar(b))));
        table[b].size = int(std::min<qsizetype>(folded.size(), sizeof table[b].bytes));
        std::memcpy(table[b].bytes, folded.constData(), table[b].size);
    }
    return table;
}

const FoldedPrefixRule::FoldedBytes &foldedBytes()
{
    // Rules keep a reference to this table, so it has to outlive them; a static local is also
    // built only once.
    static const FoldedPrefixRule::FoldedBytes table = makeFoldedBytes();
    return table;
}

} // namespace

QByteArray foldLetters(const QString &text)
{
    // Decomposed both before and after folding, since folding can make letters
    // that decompose (İ folds to i with a combining dot).
    icu::UnicodeString folded
        = decomposed(icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size())));
    folded.foldCase();
    folded = decomposed(folded);
    icu::UnicodeString plain;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        if (const char16_t *letters = plainLetters(c))
            plain.append(icu::UnicodeString(letters));
        else
            plain.append(c);
    }
    std::string utf8;
    plain.toUTF8String(utf8);
    return QByteArray::fromStdString(utf8);
}

FoldedPrefixRule::FoldedPrefixRule(const QString &prefix, Field field)
    : m_key(foldLetters(text::cut(text::trimBlanks(prefix), kPrefixCapacity)))
    , m_field(field)
    , m_bytes(foldedBytes())
{}

bool FoldedPrefixRule::matches(const char *raw) const
{
    const QByteArrayView value = EntryRecord::bytesIn(raw, m_field);
    qsizetype matched = 0;
    for (qsizetype i = 0; i < value.size() && matched < m_key.size(); ++i) {
        const FoldedByte &folded = m_bytes[uchar(value[i])];
        // Most letters fold to one byte or two: a loop beats a call of memcmp here.
        const qsizetype compared = std::min<qsizetype>(folded.size, m_key.size() - matched);
        for (qsizetype k = 0; k < compared; ++k) {
            if (folded.bytes[k] != m_key[matched + k])
                return false;
        }
        // The key may end inside a letter's folded form: with the key stras and the field Straße,
        // ß is reached at matched = 4, one of its two bytes is compared, and the rule matches.
        matched += compared;
    }
    // Falls short when the field ends before the key.
    return matched == m_key.size();
}

} // namespace telkaro::contacts
