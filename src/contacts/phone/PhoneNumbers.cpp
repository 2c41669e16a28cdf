#include "contacts/phone/PhoneNumbers.h"

#include "contacts/phone/PhoneModule.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace telkaro::contacts {
namespace {

using phonelibrary::Library;

// A number is placed only once the module is loaded, so every call that has
// one finds the library there.
const Library &library() { return *PhoneModule::library(); }

phonelibrary::Form libraryForm(PhoneFormat format)
{
    switch (format) {
    case PhoneFormat::National:
        return phonelibrary::Form::National;
    case PhoneFormat::E164:
        return phonelibrary::Form::E164;
    default:
        return phonelibrary::Form::International;
    }
}

// The digits as the text groups them: "(0)30/123 45" -> "0-30-123-45".
// The service codes a local number may hold stay in their places, "#" in
// the form a URI takes it: "*31#030 12" -> "*31%23030-12".
QString digitGroups(const QString &text)
{
    static const QRegularExpression digitRun(QStringLiteral("[0-9*#]+"));
    QStringList groups;
    for (const QRegularExpressionMatch &match : digitRun.globalMatch(text))
        groups.append(match.captured());
    return groups.join(QLatin1Char('-')).replace(QLatin1Char('#'), QLatin1String("%23"));
}

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "*31#" turns off the caller's ID, "#31#" and the like are codes for the
// phone network: they are dialled as written, never as a number of a country.
bool hasServiceCode(const QString &text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('#')); }

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The text without an extension mark that has no digits after it, as a
// field cut at its width leaves one ("+49 170 7654321 ext "). The library
// would read the mark's three letters as a number's letters (E=3, X=9,
// T=8), as it reads 1-800-FLOWERS, and dial another number.
QString withoutEmptyExtension(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u'.' || text[end - 1] == u':'))
        --end;
    qsizetype start = end;
    while (start > 0 && isLetter(text[start - 1]))
        --start;
    static const QStringList marks
        = {QStringLiteral("x"), QStringLiteral("ext"), QStringLiteral("extn"), QStringLiteral("extension")};
    if (start == end || !marks.contains(text.sliced(start, end - start), Qt::CaseInsensitive))
        return text;
    return text.first(start);
}

// A number and the extension its text ends with ("555-0101 x7", "ext. 7"),
// so that a local form dials the extension after the call is answered
// rather than as the number's last digits.
struct LocalNumber
{
    QString number;
    QString extension;
};

LocalNumber splitExtension(const QString &text)
{
    static const QRegularExpression mark(
        QStringLiteral("(?:x|ext|extn|extension)[.:]?\\s*([0-9]+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = mark.match(text);
    if (!match.hasMatch() || (match.capturedStart() > 0 && isLetter(text[match.capturedStart() - 1])))
        return {text, {}};
    return {text.first(match.capturedStart()), match.captured(1)};
}

} // namespace

PlacedNumber::PlacedNumber(std::unique_ptr<phonelibrary::Number> number)
    : m_number(std::move(number))
{}
PlacedNumber::PlacedNumber(PlacedNumber &&) noexcept = default;
PlacedNumber &PlacedNumber::operator=(PlacedNumber &&) noexcept = default;
PlacedNumber::~PlacedNumber() = default;

PhoneNumbers::PhoneNumbers(const QString &region)
    : m_region(region.toUpper())
    // The library's name for "no region": only numbers with their country code parse.
    , m_libraryRegion(region.isEmpty() ? std::string("ZZ") : m_region.toStdString())
{}

std::optional<PlacedNumber> PhoneNumbers::place(const QString &text) const
{
    const Library *rules = PhoneModule::library();
    if (!rules)
        return std::nullopt;
    std::unique_ptr<phonelibrary::Number> number
        = rules->parse(withoutEmptyExtension(text).toStdString(), m_libraryRegion);
    if (!number)
        return std::nullopt;
    return PlacedNumber(std::move(number));
}

bool PhoneNumbers::sameNumber(const PlacedNumber &first, const PlacedNumber &second, int leastDigits) const
{
    switch (library().match(first.number(), second.number())) {
    case phonelibrary::Match::Same:
        return true;
    case phonelibrary::Match::OneShortened:
        break;
    default:
        return false;
    }
    const QByteArray firstDigits = significantNumber(first);
    const QByteArray secondDigits = significantNumber(second);
    if (firstDigits == secondDigits) // one has an extension the other lacks
        return true;
    const PlacedNumber &shorter = firstDigits.size() < secondDigits.size() ? first : second;
    const qsizetype shorterSize = std::min(firstDigits.size(), secondDigits.size());
    return shorterSize >= leastDigits && !isShortNumberOfRegion(shorter);
}

bool PhoneNumbers::isShortNumberOfRegion(const PlacedNumber &number) const
{
    return library().isShortNumberOf(number.number(), m_libraryRegion);
}

bool PhoneNumbers::isPossible(const PlacedNumber &number) const { return library().isPossible(number.number()); }

bool PhoneNumbers::isValid(const PlacedNumber &number) const { return library().isValid(number.number()); }

std::optional<QString> PhoneNumbers::formatted(const QString &text, PhoneFormat format, QString *whyNot) const
{
    if (format == PhoneFormat::AsIs)
        return text;
    const std::optional<PlacedNumber> placed = place(text);
    const char *reason = nullptr;
    if (!placed || !isPossible(*placed))
        reason = "it is no telephone number the home region's dialling rules can read";
    else if (format == PhoneFormat::E164 && library().extension(placed->number()))
        reason = "E.164 has no room for its extension"; // and dropping it would lose it
    if (reason) {
        if (whyNot)
            *whyNot = QLatin1String(reason);
        return std::nullopt;
    }
    return QString::fromStdString(library().formatted(placed->number(), libraryForm(format)));
}

QByteArray PhoneNumbers::significantNumber(const PlacedNumber &number) const
{
    return QByteArray::fromStdString(library().significantNumber(number.number()));
}

QString PhoneNumbers::telUri(const QString &text) const
{
    if (!hasDigit(text))
        return {};
    const bool serviceCode = hasServiceCode(text);
    if (!serviceCode) {
        if (const std::optional<QString> global = globalTelUri(text))
            return *global;
    }
    const bool international = !serviceCode && text.trimmed().startsWith(QLatin1Char('+'));
    const LocalNumber local = splitExtension(text);
    QString uri = QLatin1String(international ? "tel:+" : "tel:") + digitGroups(local.number);
    if (!local.extension.isEmpty())
        uri += QStringLiteral(";ext=") + local.extension;
    // Without the module the home region's country code is not known.
    const Library *rules = m_region.isEmpty() ? nullptr : PhoneModule::library();
    if (!international && rules)
        uri += QStringLiteral(";phone-context=+%1").arg(rules->countryCodeOf(m_libraryRegion));
    return uri;
}

std::optional<QString> PhoneNumbers::globalTelUri(const QString &text) const
{
    const std::optional<PlacedNumber> placed = place(text);
    // A number the rules find possible only as a local one lacks its area
    // code, and 112 is the home region's emergency number, not +49 112: in
    // E.164 either would be another number, so they keep their context.
    if (!placed || !library().isPossibleAsWhole(placed->number()) || isShortNumberOfRegion(*placed))
        return std::nullopt;
    QString uri = QStringLiteral("tel:")
        + QString::fromStdString(library().formatted(placed->number(), phonelibrary::Form::E164));
    if (const std::optional<std::string> extension = library().extension(placed->number()))
        uri += QStringLiteral(";ext=") + QString::fromStdString(*extension);
    return uri;
}

QString numberOfTelUri(const QString &text)
{
    static const QLatin1String scheme("tel:");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return text;
    auto decoded = [](QStringView part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    const QList<QStringView> parts = QStringView(text).sliced(scheme.size()).split(u';');
    QString number = decoded(parts.first());
    for (QStringView parameter : parts.sliced(1)) {
        static const QLatin1String extension("ext=");
        if (parameter.startsWith(extension, Qt::CaseInsensitive) && parameter.size() > extension.size()) {
            number += QStringLiteral(" x") + decoded(parameter.sliced(extension.size()));
            break;
        }
    }
    return number;
}

} // namespace telkaro::contacts
