/*
 * Builds the --format option in one place, with csv and vcard as the values it takes and a help
 * text for both.
 */
#include "tool/commands/FormatOption.h"

namespace telkaro::tool {

ToolOption formatOption()
{
    return {QStringLiteral("format"), {}, {QStringLiteral("csv"), QStringLiteral("vcard")}, QStringLiteral("FORMAT"),
        QStringLiteral("csv: RFC 4180 in UTF-8 with a header row (export: name,surname,phone1,phone2,comments);\n"
                       "      vcard: vCard (export: 3.0 with N, FN, TEL;TYPE=voice, TEL;TYPE=fax, NOTE)"),
        true};
}

} // namespace telkaro::tool
