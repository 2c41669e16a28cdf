/*
 * Turns imported bytes into a QString through one of three decoders: the Windows-1252 table, Qt's
 * or ICU's. named() settles which one when the object is made, and decode() and isWide() go by
 * that kind. An ICU encoding keeps only its name, and each decode opens a converter from it that
 * closes when the call ends, so copies share no converter state.
 */
#include "contacts/TextEncoding.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace telkaro::contacts {
namespace {

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const QString &name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.toLatin1().constData(), &status));
    return U_SUCCESS(status) ? std::move(converter) : Converter();
}

// Substitutes U+FFFD as ICU does by default, and remembers that it had to.
void substituteAndNote(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits, int32_t length,
    UConverterCallbackReason reason, UErrorCode *status)
{
    // The reasons above UCNV_IRREGULAR are reset, close and clone, which tell of the converter's
    // life and not of bad bytes.
    if (reason <= UCNV_IRREGULAR)
        *static_cast<bool *>(const_cast<void *>(context)) = true;
    // ICU reads this context as an option that can limit substitution, so it gets null and not the
    // flag's address.
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, status);
}

QString decodeWithIcu(const QString &name, QByteArrayView bytes, bool &invalid)
{
    const Converter converter = openConverter(name);
    if (!converter || bytes.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), substituteAndNote, &invalid, nullptr, nullptr, &status);
    QString text(bytes.size() * 2 + 2, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
        bytes.data(), int32_t(bytes.size()), &status);
    text.truncate(U_SUCCESS(status) ? length : 0);
    return text;
}

QString simplified(const QString &name) { return name.toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_')); }

} // namespace

TextEncoding::TextEncoding(Kind kind, const QString &name, QStringConverter::Encoding qt)
    : m_kind(kind)
    , m_name(name)
    , m_qt(qt)
{}

TextEncoding TextEncoding::utf8() { return {Kind::Qt, QStringLiteral("UTF-8"), QStringConverter::Utf8}; }

TextEncoding TextEncoding::windows1252() { return {Kind::Windows1252, QStringLiteral("Windows-1252")}; }

std::optional<TextEncoding> TextEncoding::named(const QString &name)
{
    const QString key = simplified(name);
    // Windows-1252 comes before Qt and ICU so that its bytes go through the platform's table; ICU
    // knows the name too and would otherwise take it.
    if (key == QLatin1String("windows1252") || key == QLatin1String("cp1252"))
        return windows1252();
    if (const auto qt = QStringConverter::encodingForName(name.toLatin1().constData()))
        return TextEncoding(Kind::Qt, name, *qt);
    if (openConverter(name))
        return TextEncoding(Kind::Icu, name);
    return std::nullopt;
}

bool TextEncoding::isWide() const
{
    switch (m_qt) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return m_kind == Kind::Qt;
    default:
        return false;
    }
}

QString TextEncoding::decode(QByteArrayView bytes, bool *invalid) const
{
    bool bad = false;
    QString text;
    switch (m_kind) {
    case Kind::Windows1252:
        text = cp1252::decode(bytes);
        break;
    case Kind::Qt: {
        // Stateless makes a sequence cut off at the end of the bytes an error, where a stateful
        // decoder would wait for the rest.
        QStringDecoder decoder(m_qt, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        // Qt decodes when the result is assigned to a QString, so the error can be asked for only
        // after that.
        bad = decoder.hasError();
        break;
    }
    case Kind::Icu:
        text = decodeWithIcu(m_name, bytes, bad);
        break;
    }
    if (invalid)
        *invalid = bad;
    return text;
}

} // namespace telkaro::contacts
