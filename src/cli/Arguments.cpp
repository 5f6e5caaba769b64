#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>

#include "platform/FileNameCodec.h"
#include "texts/CommandLineTexts.h"

namespace minamori::cli {
namespace {

// The commands first (commandNames), then the spellings of --help and --version.
constexpr NamedCommand kCommands[] = {
    {"lists", Command::Lists}, {"preview", Command::Preview},   {"rename", Command::Rename},
    {"undo", Command::Undo},   {"resume", Command::Resume},     {"--help", Command::Help},
    {"-h", Command::Help},     {"--version", Command::Version},
};
constexpr std::size_t kCommandCount = 5;

std::u16string text(std::string_view bytes) {
    return decodeFileName(bytes);
}

// 1..20 in plain decimal digits, nothing else.
std::optional<int> listNumberOf(std::string_view given) {
    int number = 0;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), number);
    if (given.empty() || error != std::errc() || end != given.data() + given.size() ||
        given.front() == '+' || number < 1 || number > 20) {
        return std::nullopt;
    }
    return number;
}

using Values = std::span<const std::string_view>;

std::optional<UsageError> takeList(Arguments& arguments, Values values) {
    const std::optional<int> number = listNumberOf(values[0]);
    if (!number) {
        return UsageError{listNumberOutOfRangeText(text(values[0]))};
    }
    arguments.listNumber = *number;
    return std::nullopt;
}

std::optional<UsageError> takeReplace(Arguments& arguments, Values values) {
    arguments.replace = Replacement{text(values[0]), text(values[1])};
    return std::nullopt;
}

std::optional<UsageError> takeFormat(Arguments& arguments, Values values) {
    if (values[0] == "text") {
        arguments.format = OutputFormat::Text;
    } else if (values[0] == "tsv") {
        arguments.format = OutputFormat::Tsv;
    } else {
        return UsageError{unknownFormatText(text(values[0]))};
    }
    return std::nullopt;
}

std::optional<UsageError> takeLists(Arguments& arguments, Values values) {
    if (values[0].empty()) {
        return UsageError{optionNeedsValueText(u"--lists")};
    }
    arguments.listsFolder = text(values[0]);
    return std::nullopt;
}

// A count of threads from 1 on, in plain decimal digits.
std::optional<UsageError> takeJobs(Arguments& arguments, Values values) {
    unsigned jobs = 0;
    const std::string_view given = values[0];
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), jobs);
    if (given.empty() || error != std::errc() || end != given.data() + given.size() || jobs == 0) {
        return UsageError{jobCountText(text(given))};
    }
    arguments.jobs = jobs;
    return std::nullopt;
}

constexpr unsigned kPreview = commandBit(Command::Preview);
constexpr unsigned kRename = commandBit(Command::Rename);
constexpr unsigned kUndo = commandBit(Command::Undo) | commandBit(Command::Resume);
constexpr unsigned kLists = commandBit(Command::Lists);

const Option kOptions[] = {
    {"--list", "", "N", 1, kPreview | kRename, kListOptionHelp, takeList,
     "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},
    {"--replace", "", "FROM TO", 2, kPreview | kRename, kReplaceOptionHelp, takeReplace, ""},
    {"--recursive", "", "", 0, kPreview | kRename, kRecursiveOptionHelp,
     [](Arguments& arguments, Values) -> std::optional<UsageError> {
         arguments.recursive = true;
         return std::nullopt;
     },
     ""},
    {"--format", "", "text|tsv", 1, kPreview | kRename, kFormatOptionHelp, takeFormat, "text tsv"},
    {"--dry-run", "-n", "", 0, kRename, kDryRunOptionHelp,
     [](Arguments& arguments, Values) -> std::optional<UsageError> {
         arguments.command = Command::Preview;
         return std::nullopt;
     },
     ""},
    {"--lists", "", "DIR", 1, kLists | kPreview | kRename | kUndo, kListsOptionHelp, takeLists,
     kFolderValues},
    {"--yes", "", "", 0, kUndo, kYesOptionHelp,
     [](Arguments& arguments, Values) -> std::optional<UsageError> {
         arguments.yes = true;
         return std::nullopt;
     },
     ""},
    {"--quiet", "-q", "", 0, kPreview | kRename | kUndo, kQuietOptionHelp,
     [](Arguments& arguments, Values) -> std::optional<UsageError> {
         arguments.quiet = true;
         return std::nullopt;
     },
     ""},
    {"--null", "", "", 0, kLists | kPreview | kRename | kUndo, kNullOptionHelp,
     [](Arguments& arguments, Values) -> std::optional<UsageError> {
         arguments.nullEnded = true;
         return std::nullopt;
     },
     ""},
    {"--jobs", "", "N", 1, kRename | kUndo, kJobsOptionHelp, takeJobs, ""},
};

bool isFor(const Option& option, Command command) {
    return (option.commands & commandBit(command)) != 0;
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
        command_ = named->command;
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
        const auto option = std::ranges::find_if(kOptions, [&](const Option& candidate) {
            return candidate.name == name ||
                   (!candidate.shortName.empty() && candidate.shortName == name && !attached);
        });
        if (option == std::end(kOptions) || (attached && option->valueCount != 1)) {
            return UsageError{unknownOptionText(text(argument))};
        }
        if (!isFor(*option, command_)) {
            return UsageError{optionNotForCommandText(text(option->name), text(commandName_))};
        }
        std::vector<std::string_view> values;
        if (attached) {
            values.push_back(*attached);
        } else {
            if (next_ + option->valueCount > arguments_.size()) {
                return UsageError{optionNeedsValueText(text(option->name))};
            }
            values.assign(
                arguments_.begin() + static_cast<std::ptrdiff_t>(next_),
                arguments_.begin() + static_cast<std::ptrdiff_t>(next_ + option->valueCount));
            next_ += option->valueCount;
        }
        if (std::optional<UsageError> error = refusedBeside(*option)) {
            return error;
        }
        seen_.push_back(option->name);
        return option->take(parsed_, values);
    }

    // An option that takes values, given twice, or the two modes given together.
    std::optional<UsageError> refusedBeside(const Option& option) const {
        const bool isMode = option.name == "--list" || option.name == "--replace";
        for (const std::string_view earlier : seen_) {
            if (earlier == option.name && option.valueCount > 0) {
                return UsageError{doubledOptionText(text(option.name))};
            }
            if (isMode && earlier != option.name &&
                (earlier == "--list" || earlier == "--replace")) {
                return UsageError{kListAndReplaceText};
            }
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
            case Command::Resume:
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
    Command command_ = Command::Help;  // as typed: rename --dry-run is still rename here
    std::string_view commandName_;
    std::vector<std::string_view> seen_;
    bool optionsEnded_ = false;
};

}  // namespace

std::span<const Option> options() {
    return kOptions;
}

std::span<const NamedCommand> commandNames() {
    return std::span(kCommands).first(kCommandCount);
}

std::variant<Arguments, UsageError> parseArguments(std::span<const std::string_view> arguments) {
    return Parser(arguments).parse();
}

std::u16string usageText() {
    constexpr std::size_t kColumn = 18;  // where the help of an option begins, after "  "
    std::u16string usage = kUsageHeadText;
    for (const Option& option : kOptions) {
        std::u16string spelling = text(option.name);
        if (!option.values.empty()) {
            spelling += u" " + text(option.values);
        }
        if (!option.shortName.empty()) {
            spelling += u", " + text(option.shortName);
        }
        spelling.resize(std::max(kColumn, spelling.size() + 1), u' ');
        usage += u"  " + spelling + option.help + u"\n";
    }
    usage += kUsageTailText;
    return usage;
}

}  // namespace minamori::cli
