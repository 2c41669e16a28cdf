/*
 * Puts together the tool's command list by calling one factory function for each command, afresh
 * on each call.
 */
#include "tool/ToolCommands.h"

#include "tool/commands/Commands.h"

namespace telkaro::tool {

QList<ToolCommand> toolCommands()
{
    return {listCommand(), searchCommand(), whoCommand(), checkCommand(), compactCommand(), exportCommand(),
        importCommand(), syncCommand(), historyCommand(), restoreCommand()};
}

} // namespace telkaro::tool
