#pragma once

#include "contacts/phone/PhoneNumbers.h"
#include "tool/CommandLine.h"

namespace telkaro::tool {

// --region CC: the country whose dialling rules read the numbers that lack
// their country code.
ToolOption regionOption();

// The region given with --region, else the country of the locale
// (LC_TELEPHONE, LC_ALL, LANG), else none (empty). A --region the rules do
// not know is wrong usage of `command`.
QString homeRegion(const Invocation &invocation, const QString &command);

// --phone-format as-is|international|national|e164, as import and sync take it.
ToolOption phoneFormatOption();
contacts::PhoneFormat phoneFormat(const Invocation &invocation);

} // namespace telkaro::tool
