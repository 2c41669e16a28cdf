#include "contacts/phone/HomeRegion.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace telkaro::contacts {
namespace {

const char *const kKnownRegions[] = {
#include "contacts/phone/PhoneRegions.inc"
};

} // namespace

QString HomeRegion::fromEnvironment()
{
    // LC_ALL overrides LC_TELEPHONE for the C library, but a user who set
    // LC_TELEPHONE alone said where the phone is; the first one set wins.
    for (const char *name : {"LC_TELEPHONE", "LC_ALL", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return fromLocaleName(value);
    }
    return {};
}

QString HomeRegion::knownFromEnvironment()
{
    const QString region = fromEnvironment();
    return isKnown(region) ? region : QString();
}

QString HomeRegion::fromLocaleName(const QString &locale)
{
    // language[_TERRITORY][.codeset][@modifier]
    static const QRegularExpression shape(QStringLiteral("^[a-zA-Z]{2,3}_([a-zA-Z]{2})(?:[.@]|$)"));
    const QRegularExpressionMatch match = shape.match(locale);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

bool HomeRegion::isKnown(const QString &code)
{
    if (code.size() != 2)
        return false;
    const QByteArray upper = code.toUpper().toLatin1();
    return std::binary_search(std::begin(kKnownRegions), std::end(kKnownRegions), upper.constData(),
        [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
}

} // namespace telkaro::contacts
