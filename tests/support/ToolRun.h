#pragma once

#include "tool/CommandLine.h"
#include "tool/ToolCommands.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace telkaro::testing {

// What one command of the tool answered.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The tool's commands run in this process, so that the fault seam reaches them.
// Only for tests that link the tool's library.
inline ToolRun runToolHere(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    tool::Streams streams{out, err};
    const int exitCode = tool::runCommandLine(tool::toolCommands(), arguments, streams);
    return {exitCode, out.data(), err.data()};
}

} // namespace telkaro::testing
