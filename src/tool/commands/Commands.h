#pragma once

#include "tool/CommandLine.h"

// The commands of telkaro-tool, each with its help, options and run.
namespace telkaro::tool {

ToolCommand listCommand();
ToolCommand searchCommand();
ToolCommand whoCommand();
ToolCommand checkCommand();
ToolCommand compactCommand();
ToolCommand exportCommand();
ToolCommand importCommand();
ToolCommand syncCommand();
ToolCommand historyCommand();
ToolCommand restoreCommand();

} // namespace telkaro::tool
