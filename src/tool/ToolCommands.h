#pragma once

#include "tool/CommandLine.h"

namespace telkaro::tool {

// The commands of telkaro-tool, in the order its help lists them.
QList<ToolCommand> toolCommands();

} // namespace telkaro::tool
