#pragma once

#include <QString>

class QIODevice;

namespace telkaro::tool {

// The two streams of a command, and the one way a line reaches either.
struct Streams
{
    QIODevice &out;
    QIODevice &err;

    // The line in UTF-8 with its line end.
    static void say(QIODevice &device, const QString &line);
    // A line of a command's result on standard output.
    void say(const QString &line) { say(out, line); }
    // On standard error after the tool's name: "telkaro-tool: TEXT".
    void tell(const QString &text);
    // A line about one file on standard error: "telkaro-tool: FILE: WHAT".
    void warn(const QString &file, const QString &what) { tell(file + QStringLiteral(": ") + what); }
};

inline const QString kToolName = QStringLiteral("telkaro-tool");

} // namespace telkaro::tool
