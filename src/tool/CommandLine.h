#pragma once

#include "tool/Failure.h"
#include "tool/Streams.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace telkaro::tool {

// The words of one call of a command, after the options have been checked.
struct Invocation
{
    QStringList arguments;
    QHash<QString, QString> options; // by long name, without "--"

    QString option(const QString &name, const QString &fallback = {}) const { return options.value(name, fallback); }
};

struct ToolOption
{
    QString name; // long name, without "--"
    QString shortName; // one letter, or empty
    QStringList choices; // the allowed values; empty when any value goes
    QString valueName; // empty for a flag, which takes no value
    QString help;
    bool required = false;
};

// A command line that shows a command at work, and what it does.
struct ToolExample
{
    QString commandLine; // without the program's name
    QString result;
};

struct ToolCommand
{
    QString name;
    QString usage; // what follows the command's name in its synopsis
    QStringList arguments; // the names of the positional arguments, in order; a last "N..." takes any number
    QString summary;
    QString details;
    QList<ToolOption> options;
    // Returns the exit code of a command that ran to its end; a failure is thrown (Failure).
    int (*run)(const Invocation &, Streams &);
    QList<ToolExample> examples = {};
};

// Parses the arguments (without the program's name) against the commands,
// runs the one named and returns the exit code. Help goes to `out`; usage
// errors (exit code 2) and every command's Failure go to `err`.
int runCommandLine(const QList<ToolCommand> &commands, const QStringList &arguments, Streams &streams);

} // namespace telkaro::tool
