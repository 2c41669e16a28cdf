#include "platform/IoStatus.h"
#include "tool/CheckedOutput.h"
#include "tool/ToolCommands.h"

#include <QFile>
#include <QStringList>
#include <unistd.h>

int main(int argc, char **argv)
{
    // No application object: the tool needs no event loop, and starts faster without one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    telkaro::tool::CheckedOutput out(telkaro::tool::CheckedOutput::toDescriptor(STDOUT_FILENO));
    QFile err;
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    telkaro::tool::Streams streams{out, err};
    const int code = telkaro::tool::runCommandLine(telkaro::tool::toolCommands(), arguments, streams);
    if (out.failure() == 0)
        return code;
    err.write(
        QStringLiteral("telkaro-tool: standard output: %1\n").arg(telkaro::io::errorText(out.failure())).toUtf8());
    return telkaro::tool::Failed;
}
