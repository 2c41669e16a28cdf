/*
 * Defines the --region and --phone-format options and reads their values back from the parsed
 * command line. Commands put the option builders into their option lists and call homeRegion() and
 * phoneFormat() when they run, so the names and defaults are kept together here.
 */
#include "tool/commands/PhoneOptions.h"

#include "contacts/phone/HomeRegion.h"
#include "contacts/phone/PhoneRewriting.h"
#include "tool/Failure.h"

namespace telkaro::tool {

ToolOption regionOption()
{
    return {QStringLiteral("region"), {}, {}, QStringLiteral("CC"),
        QStringLiteral("the country the numbers without a country code are dialled in, as its two\n"
                       "      letters (DE, GB, US); default: the country of LC_TELEPHONE, else of LC_ALL,\n"
                       "      else of LANG (de_DE.UTF-8: DE); none there: numbers are compared by digits")};
}

QString homeRegion(const Invocation &invocation, const QString &command)
{
    // Only a region given on the command line can be refused; without one the locale decides.
    if (!invocation.options.contains(QStringLiteral("region")))
        return contacts::HomeRegion::knownFromEnvironment();
    const QString region = invocation.option(QStringLiteral("region"));
    if (!contacts::HomeRegion::isKnown(region)) {
        throw Failure::wrongUsage(
            QStringLiteral("option '--region' takes a country's two letters (DE, GB, US), not '%1'").arg(region),
            command);
    }
    // Callers get capitals whatever the case typed.
    return region.toUpper();
}

ToolOption phoneFormatOption()
{
    // The accepted names come from the class that phoneFormat() asks to read them, so the two
    // cannot drift apart.
    return {QStringLiteral("phone-format"), {}, contacts::PhoneRewriting::formatNames(), QStringLiteral("FORM"),
        QStringLiteral("how PHONE1 and PHONE2 are written: as-is (the default: as the input has them),\n"
                       "      international (+49 30 1234567), national (030 1234567) or e164 (+49301234567);\n"
                       "      a number the home region's rules cannot read, or that would not fit, stays\n"
                       "      as it is, with a note")};
}

contacts::PhoneFormat phoneFormat(const Invocation &invocation)
{
    // The fallback must be a name that formatNamed() knows.
    return contacts::PhoneRewriting::formatNamed(
        invocation.option(QStringLiteral("phone-format"), QStringLiteral("as-is")));
}

} // namespace telkaro::tool
