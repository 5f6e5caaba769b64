#include "cli/Arguments.h"

#include <charconv>

#include "platform/FileNameCodec.h"
#include "texts/CommandLineTexts.h"

namespace minamori::cli {
namespace {

struct NamedCommand {
    std::string_view name;
    Command command;
};

constexpr NamedCommand kCommands[] = {
    {"lists", Command::Lists},       {"preview", Command::Preview}, {"rename", Command::Rename},
    {"undo", Command::Undo},         {"--help", Command::Help},     {"-h", Command::Help},
    {"--version", Command::Version},
};

std::u16string text(std::string_view bytes) {
    return decodeFileName(bytes);
}

// The options each command takes.
bool takesRenamingOptions(Command command) {
    return command == Command::Preview || command == Command::Rename;
}

// 1..20 in plain decimal digits, nothing else.
std::optional<int> listNumberOf(std::string_view given) {
    int number = 0;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), number);
    if (error != std::errc() || end != given.data() + given.size() || given.front() == '+' ||
        number < 1 || number > 20) {
        return std::nullopt;
    }
    return number;
}

class Parser {
public:
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    std::variant<Arguments, UsageError> parse() {
        if (arguments_.empty()) {
            return UsageError{kNoCommandText};
        }
        // --help anywhere among the options asks for the usage and nothing else.
        for (const std::string_view argument : arguments_) {
            if (argument == "--") {
                break;
            }
            if (argument == "--help" || argument == "-h") {
                parsed_.command = Command::Help;
                return parsed_;
            }
        }
        const std::string_view first = arguments_.front();
        const NamedCommand* named = nullptr;
        for (const NamedCommand& candidate : kCommands) {
            if (candidate.name == first) {
                named = &candidate;
            }
        }
        if (named == nullptr) {
            return UsageError{first.starts_with('-') ? unknownOptionText(text(first))
                                                     : unknownCommandText(text(first))};
        }
        parsed_.command = named->command;
        commandName_ = named->name;
        next_ = 1;
        while (next_ < arguments_.size()) {
            if (auto error = takeOne()) {
                return *error;
            }
        }
        return finish();
    }

private:
    // The value of the option just read: after its "=", or the next argument.
    std::optional<std::string_view> valueOf(std::optional<std::string_view> attached) {
        if (attached) {
            return attached;
        }
        if (next_ >= arguments_.size()) {
            return std::nullopt;
        }
        return arguments_[next_++];
    }

    std::optional<UsageError> takeOne() {
        const std::string_view argument = arguments_[next_++];
        if (optionsEnded_ || !argument.starts_with('-') || argument == "-") {
            parsed_.folders.push_back(text(argument));
            return std::nullopt;
        }
        if (argument == "--") {
            optionsEnded_ = true;
            return std::nullopt;
        }
        std::string_view name = argument;
        std::optional<std::string_view> attached;
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const bool renaming = takesRenamingOptions(parsed_.command);
        const bool known = name == "--list" || name == "--replace" || name == "--recursive" ||
                           name == "--format" || name == "--yes" || name == "--lists";
        if (!known) {
            return UsageError{unknownOptionText(text(argument))};
        }
        const bool allowed = name == "--yes"     ? parsed_.command == Command::Undo
                             : name == "--lists" ? true
                                                 : renaming;
        if (!allowed) {
            return UsageError{optionNotForCommandText(text(name), text(commandName_))};
        }
        if ((name == "--recursive" || name == "--yes") && attached) {
            return UsageError{unknownOptionText(text(argument))};
        }
        if (name == "--recursive") {
            parsed_.recursive = true;
            return std::nullopt;
        }
        if (name == "--yes") {
            parsed_.yes = true;
            return std::nullopt;
        }
        if (name == "--replace") {
            if (attached) {
                return UsageError{unknownOptionText(text(argument))};
            }
            if (next_ + 2 > arguments_.size()) {
                return UsageError{optionNeedsValueText(u"--replace")};
            }
            if (listGiven_ || parsed_.replace) {
                return UsageError{kListAndReplaceText};
            }
            parsed_.replace = Replacement{text(arguments_[next_]), text(arguments_[next_ + 1])};
            next_ += 2;
            return std::nullopt;
        }
        const std::optional<std::string_view> value = valueOf(attached);
        if (!value) {
            return UsageError{optionNeedsValueText(text(name))};
        }
        if (name == "--lists") {
            if (value->empty()) {
                return UsageError{optionNeedsValueText(u"--lists")};
            }
            parsed_.listsFolder = text(*value);
            return std::nullopt;
        }
        if (name == "--list") {
            if (listGiven_ || parsed_.replace) {
                return UsageError{kListAndReplaceText};
            }
            const std::optional<int> number = listNumberOf(*value);
            if (!number) {
                return UsageError{listNumberOutOfRangeText(text(*value))};
            }
            parsed_.listNumber = *number;
            listGiven_ = true;
            return std::nullopt;
        }
        // --format
        if (*value == "text") {
            parsed_.format = OutputFormat::Text;
        } else if (*value == "tsv") {
            parsed_.format = OutputFormat::Tsv;
        } else {
            return UsageError{unknownFormatText(text(*value))};
        }
        return std::nullopt;
    }

    std::variant<Arguments, UsageError> finish() {
        switch (parsed_.command) {
            case Command::Lists:
            case Command::Help:
            case Command::Version:
                if (!parsed_.folders.empty()) {
                    return UsageError{unknownCommandText(parsed_.folders.front())};
                }
                break;
            case Command::Preview:
            case Command::Rename:
                if (parsed_.folders.empty()) {
                    return UsageError{kNoFolderText};
                }
                break;
            case Command::Undo:
                if (parsed_.folders.size() != 1) {
                    return UsageError{parsed_.folders.empty() ? kNoFolderText
                                                              : kOneFolderForUndoText};
                }
                break;
        }
        return parsed_;
    }

    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
    Arguments parsed_;
    std::string_view commandName_;
    bool listGiven_ = false;
    bool optionsEnded_ = false;
};

}  // namespace

std::variant<Arguments, UsageError> parseArguments(std::span<const std::string_view> arguments) {
    return Parser(arguments).parse();
}

}  // namespace minamori::cli
