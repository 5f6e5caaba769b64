#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What minamori-cli is asked to do, read from its arguments:
//
//   minamori-cli lists [--lists DIR] [--null]
//   minamori-cli preview [--list N | --replace FROM TO] [--recursive] [--format text|tsv]
//                        [--lists DIR] [--quiet] [--null] FOLDER...
//   minamori-cli rename  (as preview) [--dry-run] [--jobs N] FOLDER...
//   minamori-cli undo [--yes] [--lists DIR] [--quiet] [--null] [--jobs N] FOLDER
//   minamori-cli resume [--lists DIR] [--quiet] [--null] [--jobs N] FOLDER
//   minamori-cli --help | --version
//
// Options may stand before, between or after the folders; "--" ends them, so that a folder
// may begin with "-". A value may also follow its option after "=" (--list=3, --format=tsv).
// Every option is one row of the table below (options()).
namespace minamori::cli {

enum class Command { Lists, Preview, Rename, Undo, Resume, Help, Version };

enum class OutputFormat { Text, Tsv };

// Anywhere mode: the first from in each name becomes to.
struct Replacement {
    std::u16string from;
    std::u16string to;

    friend bool operator==(const Replacement&, const Replacement&) = default;
};

struct Arguments {
    Command command = Command::Help;
    int listNumber = 1;                  // head mode with this list, unless replace is given
    std::optional<Replacement> replace;  // anywhere mode with this pair
    bool recursive = false;
    OutputFormat format = OutputFormat::Text;
    bool yes = false;            // undo without asking
    bool quiet = false;          // nothing on standard output
    bool nullEnded = false;      // each record of standard output ends with NUL, not a line end
    std::u16string listsFolder;  // --lists as given; "" when not given (ListsFolder.h finds it)
    unsigned jobs = 0;           // folders renamed at once; 0: as many as cores, at most 8
    std::vector<std::u16string> folders;  // as given, in the core's spelling of names

    friend bool operator==(const Arguments&, const Arguments&) = default;
};

// The arguments cannot be understood; the text says why.
struct UsageError {
    std::u16string message;

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

// Option::valueWords of an option whose value is a folder.
inline constexpr std::string_view kFolderValues = "<folder>";

constexpr unsigned commandBit(Command command) {
    return 1U << static_cast<unsigned>(command);
}

// One option: how it is spelt, what it takes, for which commands, and its line in --help.
struct Option {
    std::string_view name;           // "--list"
    std::string_view shortName;      // "-n"; "" when it has none
    std::string_view values;         // as --help shows them ("FROM TO"); "" for a switch
    int valueCount = 0;              // 0, 1 or 2
    unsigned commands = 0;           // the commands that take it: commandBit of each
    const char16_t* help = nullptr;  // what it does, for --help (CommandLineTexts.h)
    // Puts the values into arguments; the usage error when they cannot be taken.
    std::optional<UsageError> (*take)(Arguments& arguments,
                                      std::span<const std::string_view> values) = nullptr;
    // What the shell's completion offers for its (first) value: words apart by blanks,
    // kFolderValues for the folders, "" for nothing.
    std::string_view valueWords;
};

// Every option, in the order --help shows them.
std::span<const Option> options();

// A command as typed after the program's name.
struct NamedCommand {
    std::string_view name;
    Command command;
};

// The commands (not --help and --version), in the order --help shows them.
std::span<const NamedCommand> commandNames();

// The arguments after the program's name, as the system gave them (bytes).
std::variant<Arguments, UsageError> parseArguments(std::span<const std::string_view> arguments);

// --help: the usage and every option of the table.
std::u16string usageText();

}  // namespace minamori::cli
