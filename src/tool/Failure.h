#pragma once

#include <QString>

namespace telkaro::io {
class IoError;
}

namespace telkaro::tool {

enum ExitCode { Done = 0, Failed = 1, WrongUsage = 2 };

// How every command fails: it throws a Failure, which runCommandLine()
// tells on standard error and turns into the exit code. Warnings that do
// not end a command go to Streams::warn() instead.
class Failure
{
public:
    // A failure about one file, exit code 1: "telkaro-tool: FILE: WHY".
    Failure(const QString &file, const QString &why);
    // Wrong usage of `command` (of the tool, when empty), exit code 2: the
    // error and the hint to its help.
    static Failure wrongUsage(const QString &what, const QString &command);

    // What follows the tool's name on standard error.
    const QString &text() const { return m_text; }
    int exitCode() const { return m_exitCode; }

private:
    Failure(const QString &text, int exitCode);

    QString m_text;
    int m_exitCode;
};

// An I/O step on `file` failed; `after` follows the reason. A folder given
// for a file cannot be opened for writing, and the host's "access denied"
// would send the user looking at permissions: it is "Is a directory".
Failure ioFailure(const QString &file, const io::IoError &error, const QString &after = {});

// Throws the Failure of an I/O code other than 0, in the user's words.
void check(int ioCode, const QString &file, const QString &after = {});

bool isDirectory(const QString &fileName);

} // namespace telkaro::tool
