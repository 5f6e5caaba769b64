#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Arguments.h"
#include "platform/FileNameCodec.h"
#include "texts/CommandLineTexts.h"

namespace minamori::cli {
namespace {

std::variant<Arguments, UsageError> parse(const std::vector<std::string_view>& arguments) {
    return parseArguments(arguments);
}

// Builds an expected result. Fields that are not set keep their defaults, so the comparison also
// notices an option that was switched on without being given.
Arguments with(Command command, std::vector<std::u16string> folders = {}) {
    Arguments arguments;
    arguments.command = command;
    arguments.folders = std::move(folders);
    return arguments;
}

TEST(ArgumentsTest, ReadsEachCommandWithItsOptionsAnywhereBeforeTheEndMark) {
    Arguments listThree = with(Command::Preview, {u"a", u"b"});
    listThree.listNumber = 3;
    listThree.recursive = true;
    listThree.format = OutputFormat::Tsv;
    Arguments replace = with(Command::Rename, {u"a"});
    replace.replace = Replacement{u"x", u""};
    Arguments dashFolder = with(Command::Rename, {u"-f", u"--list"});
    Arguments undoYes = with(Command::Undo, {u"dir"});
    undoYes.yes = true;
    Arguments dryRun = with(Command::Preview, {u"a"});
    dryRun.quiet = true;
    dryRun.nullEnded = true;
    Arguments listsOf = with(Command::Undo, {u"dir"});
    listsOf.listsFolder = u"lists";
    listsOf.yes = true;
    Arguments nonUtf8 = with(Command::Preview, {u"caf" + std::u16string(1, char16_t(0xDCE9))});

    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        Arguments expected;
    } kCases[] = {
        {"lists", {"lists"}, with(Command::Lists)},
        {"help anywhere", {"preview", "--list", "3", "--help"}, with(Command::Help)},
        {"version", {"--version"}, with(Command::Version)},
        {"options between folders",
         {"preview", "a", "--list", "3", "--recursive", "b", "--format", "tsv"},
         listThree},
        {"values after =",
         {"preview", "--list=3", "a", "--format=tsv", "--recursive", "b"},
         listThree},
        {"replace with an empty TO", {"rename", "--replace", "x", "", "a"}, replace},
        {"folders after --", {"rename", "--", "-f", "--list"}, dashFolder},
        {"undo --yes", {"undo", "--yes", "dir"}, undoYes},
        {"rename --dry-run is a preview",
         {"rename", "--dry-run", "a", "--quiet", "--null"},
         dryRun},
        {"and so is rename -n", {"rename", "a", "-n", "-q", "--null"}, dryRun},
        {"the lists of a folder", {"undo", "--lists", "lists", "dir", "--yes"}, listsOf},
        {"names as bytes", {"preview", "caf\xE9"}, nonUtf8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<Arguments>(parsed))
            << toUtf8(std::get<UsageError>(parsed).message);
        EXPECT_EQ(std::get<Arguments>(parsed), c.expected);
    }
}

TEST(ArgumentsTest, RefusesWhatItCannotUnderstandAndSaysWhat) {
    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        std::u16string message;
    } kCases[] = {
        {"nothing", {}, kNoCommandText},
        {"unknown command", {"renmae", "a"}, unknownCommandText(u"renmae")},
        {"unknown option", {"preview", "--force", "a"}, unknownOptionText(u"--force")},
        {"list 0", {"preview", "--list", "0", "a"}, listNumberOutOfRangeText(u"0")},
        {"list 21", {"preview", "--list", "21", "a"}, listNumberOutOfRangeText(u"21")},
        {"list not a number", {"preview", "--list", "1x", "a"}, listNumberOutOfRangeText(u"1x")},
        {"list signed", {"preview", "--list=+2", "a"}, listNumberOutOfRangeText(u"+2")},
        {"list without value", {"preview", "a", "--list"}, optionNeedsValueText(u"--list")},
        {"replace with one value",
         {"preview", "a", "--replace", "x"},
         optionNeedsValueText(u"--replace")},
        {"list and replace",
         {"preview", "--list", "2", "--replace", "a", "b", "c"},
         kListAndReplaceText},
        {"two lists", {"preview", "--list", "2", "--list", "3", "c"}, doubledOptionText(u"--list")},
        {"two replacements",
         {"preview", "--replace", "a", "b", "c", "--replace", "d", "e"},
         doubledOptionText(u"--replace")},
        {"replace and list",
         {"preview", "--replace", "a", "b", "--list=1", "c"},
         kListAndReplaceText},
        {"two formats",
         {"preview", "--format=tsv", "--format", "text", "c"},
         doubledOptionText(u"--format")},
        {"dry run of a preview",
         {"preview", "-n", "c"},
         optionNotForCommandText(u"--dry-run", u"preview")},
        {"a short option with a value", {"rename", "-n=1", "c"}, unknownOptionText(u"-n=1")},
        {"lists without a folder", {"lists", "--lists="}, optionNeedsValueText(u"--lists")},
        {"unknown format", {"preview", "--format", "csv", "a"}, unknownFormatText(u"csv")},
        {"no folder", {"rename", "--list", "2"}, kNoFolderText},
        {"undo of two folders", {"undo", "a", "b"}, kOneFolderForUndoText},
        {"undo of none", {"undo", "--yes"}, kNoFolderText},
        {"yes for preview",
         {"preview", "--yes", "a"},
         optionNotForCommandText(u"--yes", u"preview")},
        {"list for undo",
         {"undo", "--list", "2", "a"},
         optionNotForCommandText(u"--list", u"undo")},
        {"folder for lists", {"lists", "a"}, unknownCommandText(u"a")},
        {"a value for a switch",
         {"preview", "--recursive=yes", "a"},
         unknownOptionText(u"--recursive=yes")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_EQ(toUtf8(std::get<UsageError>(parsed).message), toUtf8(c.message));
    }
}

}  // namespace
}  // namespace minamori::cli
