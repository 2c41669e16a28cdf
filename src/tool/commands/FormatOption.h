#pragma once

#include "tool/CommandLine.h"

namespace telkaro::tool {

// --format csv|vcard, as export and import take it.
ToolOption formatOption();

} // namespace telkaro::tool
