#include "tool/ToolCommands.h"

#include <QFile>
#include <QStringList>

int main(int argc, char **argv)
{
    // No application object: the tool needs no event loop, and starts faster without one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    telkaro::tool::Streams streams{out, err};
    return telkaro::tool::runCommandLine(telkaro::tool::toolCommands(), arguments, streams);
}
