#pragma once
// The command-line tool's commands, options and arguments declared as data:
// the parser, each command's --help (and so the manual page, which the build
// makes from it) and the bash completion all come from these lists.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace movrek::cli {

// What the shell completes for a value or an argument.
enum class Complete { Nothing, Folder, File, Words };

struct Option {
    const char16_t *name;  // without the dashes: u"event" is --event
    const char16_t *value; // the value as the help names it (u"文字"); nullptr: a switch
    const char16_t *help;  // one line
    Complete complete = Complete::Nothing;
    const char16_t *words = nullptr; // Complete::Words: the values, separated by blanks
};

// The arguments that are not options, as the usage line names them.
struct Arguments {
    const char16_t *names = nullptr; // u"選手番号A 選手番号B"; nullptr: none
    int least = 0;
    int most = 0;
    const char16_t *wanted = nullptr;      // for the message when they are not right: u"選手番号を二つ"
    const char16_t *example = nullptr;     // and an example of them: u"12 40"
    Complete complete = Complete::Nothing; // for the last of them
    const char16_t *words = nullptr;       // Complete::Words: the first one's values
};

class Context;

struct Command {
    const char16_t *name;
    const char16_t *summary; // one line, for the tool's list of commands
    Arguments arguments;
    std::vector<Option> options;
    const char16_t *description; // what it does: paragraphs after the usage line
    const char16_t *after;       // paragraphs after the options, or nullptr
    const char16_t *exitCodes;   // "終了コード: …" lines
    int (*run)(Context &);
};

// The options every command takes, before or after its name.
const std::vector<Option> &globalOptions();

// A command's arguments once read: the values of its options (the last one
// given wins) and its other arguments in order.
struct Parsed {
    QHash<QString, QString> values; // option name (without dashes) -> value; a switch has an empty one
    QStringList arguments;
};

// Reads a command's arguments: --name VALUE and --name=VALUE for an option
// with a value, --name for a switch, everything else (and all after "--") an
// argument. Returns what is wrong, in a line for standard error, or nothing.
std::optional<QString> parseArguments(const Command &c, const QStringList &args, Parsed &out);

// "使い方: movrek-cli [--data フォルダ] NAME [--opt 値] … ARGUMENTS", folded
// to the width of a terminal.
QString usageLine(const Command &c);
// A command's whole --help.
QString commandHelp(const Command &c);
// The options' lines of a help ("  --event 文字      …").
QString optionLines(const std::vector<Option> &options);

// The bash completion script for these commands.
QString bashCompletion(const std::vector<Command> &commands);

} // namespace movrek::cli
