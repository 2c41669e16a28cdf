/*
 * Runs one command of the tool: the first argument picks it from the list, parse() sorts the
 * remaining words into options and arguments, and the command's own function gets the result. The
 * same descriptions of commands and options drive both the parsing and the help, so a change to
 * them shows in both. The parsing helpers return an error text or nothing; run() throws such a
 * text as a Failure, and runCommandLine() tells it and returns its exit code.
 */
#include "tool/CommandLine.h"

#include <QIODevice>
#include <algorithm>
#include <optional>

namespace telkaro::tool {
namespace {

void write(QIODevice &device, const QString &text) { device.write(text.toUtf8()); }

QString synopsis(const ToolCommand &command) { return command.name + QLatin1Char(' ') + command.usage; }

// Each item is a heading line and an indented text under it; the manual page
// and the shell completion read the help in that shape.
QString helpItem(const QString &heading, const QString &text)
{
    // One call of arg() with both texts fills the places in a single pass, so a "%2" within the
    // heading is not taken for a place.
    return QStringLiteral("  %1\n      %2\n").arg(heading, text);
}

QString generalHelp(const QList<ToolCommand> &commands)
{
    QString text = QStringLiteral("Usage: %1 COMMAND ARGUMENTS\n"
                                  "Reads and changes TELKARO directory files.\n\nCommands:\n")
                       .arg(kToolName);
    for (const ToolCommand &command : commands)
        text += helpItem(synopsis(command), command.summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for more about a command.\n"
                           "Exit codes: 0 done, 1 failure, 2 wrong usage.\n")
                .arg(kToolName);
    return text;
}

QString commandHelp(const ToolCommand &command)
{
    QString text = QStringLiteral("Usage: %1 %2\n%3\n").arg(kToolName, synopsis(command), command.summary);
    if (!command.details.isEmpty())
        text += QLatin1Char('\n') + command.details + QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n");
    for (const ToolOption &option : command.options) {
        const QString flags = option.shortName.isEmpty()
            ? QStringLiteral("--%1").arg(option.name)
            : QStringLiteral("-%1, --%2").arg(option.shortName, option.name);
        const QString value = option.valueName.isEmpty() ? QString() : QLatin1Char(' ') + option.valueName;
        text += helpItem(flags + value, option.help);
    }
    // parse() handles help itself and no command lists it among its options, so it is added here.
    text += helpItem(QStringLiteral("-h, --help"), QStringLiteral("show this help"));
    if (!command.examples.isEmpty()) {
        text += QStringLiteral("\nExamples:\n");
        for (const ToolExample &example : command.examples)
            text += helpItem(kToolName + QLatin1Char(' ') + example.commandLine, example.result);
    }
    return text;
}

// Compares the whole flag, so shortened names and several short options in one word are not
// recognised. The result points into the command's own list and is valid only as long as that is
// unchanged.
const ToolOption *findOption(const ToolCommand &command, const QString &flag)
{
    const auto found = std::find_if(command.options.begin(), command.options.end(), [&](const ToolOption &option) {
        return flag == QStringLiteral("--") + option.name
            || (!option.shortName.isEmpty() && flag == QStringLiteral("-") + option.shortName);
    });
    return found == command.options.end() ? nullptr : &*found;
}

// Takes the option `word` and its value (after "=" or the next word) into
// `invocation`; returns an error text, or nothing.
std::optional<QString> takeOption(const ToolCommand &command, QString word, QStringList &words, Invocation &invocation)
{
    std::optional<QString> value;
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    // The first "=" divides: --out=a=b gives the value "a=b". Short options have no such form;
    // -o=x is looked up whole.
    if (word.startsWith(QLatin1String("--")) && equals > 0) {
        value = word.mid(equals + 1);
        word.truncate(equals);
    }
    const ToolOption *option = findOption(command, word);
    if (!option)
        return QStringLiteral("unknown option '%1'").arg(word);
    if (option->valueName.isEmpty()) {
        // Even "--name=" with nothing after it counts as a value here, since the optional is set.
        if (value)
            return QStringLiteral("option '%1' takes no value").arg(word);
        value = QString();
    } else if (!value) {
        if (words.isEmpty())
            return QStringLiteral("option '%1' needs a value (%2)").arg(word, option->valueName);
        // The next word is taken whatever it looks like, so "--out --help" gives the option the
        // value "--help".
        value = words.takeFirst();
    }
    if (!option->choices.isEmpty() && !option->choices.contains(*value))
        return QStringLiteral("option '%1' takes %2, not '%3'")
            .arg(word, option->choices.join(QStringLiteral(" or ")), *value);
    // Kept under the long name, also when the short one was typed, so commands look in one place.
    invocation.options.insert(option->name, *value);
    return std::nullopt;
}

// What the command needs and the invocation lacks, or holds too much of.
std::optional<QString> incompleteness(const ToolCommand &command, const Invocation &invocation)
{
    for (const ToolOption &option : command.options) {
        if (option.required && !invocation.options.contains(option.name))
            return QStringLiteral("option '--%1' is missing").arg(option.name);
    }
    // The count of words given is also the index of the first argument not filled: with FILE and
    // NAME expected and one word given, NAME is missing. A repeating last argument counts as one,
    // so it needs at least one word.
    if (invocation.arguments.size() < command.arguments.size())
        return QStringLiteral("%1 is missing").arg(command.arguments.at(invocation.arguments.size()));
    // A last argument named "N..." takes any number of words.
    const bool lastRepeats = !command.arguments.isEmpty() && command.arguments.last().endsWith(QLatin1String("..."));
    if (invocation.arguments.size() > command.arguments.size() && !lastRepeats)
        return QStringLiteral("unexpected argument '%1'").arg(invocation.arguments.at(command.arguments.size()));
    return std::nullopt;
}

// Fills `invocation`; returns an error text, or nothing.
std::optional<QString> parse(const ToolCommand &command, QStringList words, Invocation &invocation, bool &help)
{
    bool onlyArguments = false;
    while (!words.isEmpty()) {
        const QString word = words.takeFirst();
        // A lone "-" is an argument, not an option. After "--" that holds for every word, even
        // "-x" or "--help".
        if (onlyArguments || word == QLatin1String("-") || !word.startsWith(QLatin1Char('-'))) {
            invocation.arguments.append(word);
            continue;
        }
        if (word == QLatin1String("--")) {
            onlyArguments = true;
            continue;
        }
        // Ends the parsing at once, so help is shown even if required words are missing. A wrong
        // option before it is still an error.
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            help = true;
            return std::nullopt;
        }
        if (std::optional<QString> error = takeOption(command, word, words, invocation))
            return error;
    }
    return incompleteness(command, invocation);
}

int run(const QList<ToolCommand> &commands, const QStringList &arguments, Streams &streams)
{
    if (arguments.isEmpty())
        throw Failure::wrongUsage(QStringLiteral("a command is missing"), {});
    const QString &name = arguments.first();
    // Tested before the list is searched, so a command named "help" could not be reached.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        write(streams.out, generalHelp(commands));
        return Done;
    }
    const auto command = std::find_if(
        commands.begin(), commands.end(), [&](const ToolCommand &candidate) { return candidate.name == name; });
    if (command == commands.end())
        throw Failure::wrongUsage(QStringLiteral("unknown command '%1'").arg(name), {});

    Invocation invocation;
    bool help = false;
    // The command's own name is cut off first, so parse() sees only what follows it. The failure
    // carries that name, while the two above have no command to give.
    if (const std::optional<QString> error = parse(*command, arguments.mid(1), invocation, help))
        throw Failure::wrongUsage(*error, command->name);
    if (help) {
        write(streams.out, commandHelp(*command));
        return Done;
    }
    // The command's result becomes the exit code; a Failure it throws passes through to
    // runCommandLine().
    return command->run(invocation, streams);
}

} // namespace

// The one place where a failure is told, whichever command it stopped.
int runCommandLine(const QList<ToolCommand> &commands, const QStringList &arguments, Streams &streams)
{
    // Only a Failure is turned into an exit code; other exceptions go on to the caller.
    try {
        return run(commands, arguments, streams);
    } catch (const Failure &failure) {
        streams.tell(failure.text());
        return failure.exitCode();
    }
}

} // namespace telkaro::tool
