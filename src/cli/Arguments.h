#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What minamori-cli is asked to do, read from its arguments:
//
//   minamori-cli lists [--lists DIR]
//   minamori-cli preview [--list N | --replace FROM TO] [--recursive] [--format text|tsv]
//                        [--lists DIR] FOLDER...
//   minamori-cli rename  (as preview) FOLDER...
//   minamori-cli undo [--yes] [--lists DIR] FOLDER
//   minamori-cli --help | --version
//
// Options may stand before, between or after the folders; "--" ends them, so that a folder
// may begin with "-". A value may also follow its option after "=" (--list=3, --format=tsv).
namespace minamori::cli {

enum class Command { Lists, Preview, Rename, Undo, Help, Version };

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
    std::u16string listsFolder;  // --lists as given; "" when not given (ListsFolder.h finds it)
    std::vector<std::u16string> folders;  // as given, in the core's spelling of names

    friend bool operator==(const Arguments&, const Arguments&) = default;
};

// The arguments cannot be understood; the text says why.
struct UsageError {
    std::u16string message;

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

// The arguments after the program's name, as the system gave them (bytes).
std::variant<Arguments, UsageError> parseArguments(std::span<const std::string_view> arguments);

}  // namespace minamori::cli
