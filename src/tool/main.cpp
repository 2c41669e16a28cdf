/*
 * Runs the tool: it decodes the arguments, wires up both output streams and returns the command's
 * exit code.
 */
#include "platform/IoStatus.h"
#include "tool/CheckedOutput.h"
#include "tool/CommandLine.h"
#include "tool/ToolCommands.h"

#include <QFile>
#include <QStringList>
#include <unistd.h>

int main(int argc, char **argv)
{
    using namespace telkaro::tool;
    // No application object: the tool needs no event loop, and starts faster without one.
    QStringList arguments;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CheckedOutput out(CheckedOutput::toDescriptor(STDOUT_FILENO));
    QFile err;
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    Streams streams{out, err};
    const int code = runCommandLine(toolCommands(), arguments, streams);
    // A failed write outranks the command's own code, so a script does not take cut-off output for
    // a success.
    if (out.failure() == 0)
        return code;
    streams.warn(QStringLiteral("standard output"), telkaro::io::errorText(out.failure()));
    return Failed;
}
