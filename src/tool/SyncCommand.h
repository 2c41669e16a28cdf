#pragma once

#include "tool/CommandLine.h"

namespace telkaro::tool {

// telkaro-tool sync FILE VDIR [--dry-run]: keeps a directory file in step
// with a vdir, a folder of vCards that vdirsyncer keeps in step with a
// CardDAV address book.
ToolCommand syncCommand();

} // namespace telkaro::tool
