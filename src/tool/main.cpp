#include "tool/ToolCommands.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    telkaro::tool::Streams streams{out, err};
    return telkaro::tool::runCommandLine(telkaro::tool::toolCommands(), application.arguments().mid(1), streams);
}
