/*
 * Rewrites only the parts of a text that Windows-1252 cannot hold. A text that fits as a whole
 * comes back at once; any other is cut into runs whose characters all fit or all do not, and the
 * runs that do not fit go through ICU. Søren Αλέξανδρος is two runs and becomes Søren Alexandros.
 */
#include "contacts/Transliteration.h"

#include "platform/Cp1252.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace telkaro::contacts {
namespace {

// Made on first use: building the rules takes a few milliseconds, and most
// imports never need them.
icu::Transliterator *latin()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString(u"Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

QString transliterated(QStringView run)
{
    icu::Transliterator *transliterator = latin();
    // Without ICU's rules the run stays as it was.
    if (!transliterator)
        return run.toString();
    icu::UnicodeString text(reinterpret_cast<const char16_t *>(run.utf16()), int32_t(run.size()));
    transliterator->transliterate(text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The length of the character at `at`: 2 for a surrogate pair.
qsizetype characterLength(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

QString transliteratedForWindows1252(const QString &text)
{
    if (cp1252::canEncode(text))
        return text;
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        // The first character sets the kind of the run, so the inner loop takes at least that one
        // and the outer loop moves on.
        const bool holdable = cp1252::canEncode(QStringView(text).sliced(at, characterLength(text, at)));
        while (end < text.size()) {
            const qsizetype length = characterLength(text, end);
            if (cp1252::canEncode(QStringView(text).sliced(end, length)) != holdable)
                break;
            end += length;
        }
        const QStringView run = QStringView(text).sliced(at, end - at);
        // A run goes to ICU whole, as the Latin form of a letter can depend on its neighbours.
        out += holdable ? run.toString() : transliterated(run);
        at = end;
    }
    return out;
}

} // namespace telkaro::contacts
