/*
 * Defines the --region option and settles the home region, from the option if it is given, else
 * from the environment.
 */
#include "tool/commands/RegionOption.h"

#include "contacts/phone/HomeRegion.h"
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
    if (!invocation.options.contains(QStringLiteral("region"))) {
        const QString region = contacts::HomeRegion::fromEnvironment();
        // A country of the environment that the rules do not know counts as none and gives an
        // empty string, without complaint.
        return contacts::HomeRegion::isKnown(region) ? region : QString();
    }
    const QString region = invocation.option(QStringLiteral("region"));
    // A region that was typed is held to more: an unknown one ends the command as wrong usage.
    if (!contacts::HomeRegion::isKnown(region)) {
        throw Failure::wrongUsage(
            QStringLiteral("option '--region' takes a country's two letters (DE, GB, US), not '%1'").arg(region),
            command);
    }
    // Callers get capitals whatever the case typed.
    return region.toUpper();
}

} // namespace telkaro::tool
