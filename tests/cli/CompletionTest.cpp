// The shell completion and the manual pages follow the option table: an option added there
// is completed, and both manual pages (English and Japanese) describe it.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Arguments.h"

#ifndef MINAMORI_COMPLETION_SCRIPT
#error "MINAMORI_COMPLETION_SCRIPT names the completion the build wrote"
#endif
#ifndef MINAMORI_SOURCE_DIR
#error "MINAMORI_SOURCE_DIR names the project's sources"
#endif

namespace minamori::cli {
namespace {

// What bash offers for the words typed so far (the last one being completed), one per line.
std::string completed(const std::string& words) {
    const std::string command = "bash -c 'source \"" MINAMORI_COMPLETION_SCRIPT "\"; COMP_WORDS=(" +
                                words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _minamori_cli; "
                                "printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        out += buffer.data();
    }
    return out;
}

TEST(CompletionTest, OffersTheCommandsTheOptionsOfEachAndTheWordsOfAValue) {
    const struct {
        const char* words;
        const char* offered;
    } kCases[] = {
        {"minamori-cli re", "rename\nresume\n"},
        {"minamori-cli rename --l", "--list\n--lists\n"},
        {"minamori-cli undo --l", "--lists\n"},
        {"minamori-cli preview --d", "\n"},  // --dry-run is rename's only
        {"minamori-cli rename --dry", "--dry-run\n"},
        {"minamori-cli preview --format t", "text\ntsv\n"},
        {"minamori-cli rename --list 1", "1\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(completed(c.words), c.offered) << c.words;
    }
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// An option as roff spells it: each "-" escaped.
std::string inRoff(std::string_view name) {
    std::string spelt;
    for (const char c : name) {
        spelt += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return spelt;
}

TEST(CompletionTest, BothManualPagesDescribeEveryOptionAndTheSameVersion) {
    const std::string english = contentOf(MINAMORI_SOURCE_DIR "/data/man/minamori-cli.1");
    const std::string japanese = contentOf(MINAMORI_SOURCE_DIR "/data/man/ja/minamori-cli.1");
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(japanese.empty());
    for (const Option& option : options()) {
        EXPECT_NE(english.find(inRoff(option.name)), std::string::npos) << option.name;
        EXPECT_NE(japanese.find(inRoff(option.name)), std::string::npos) << option.name;
    }
    for (const NamedCommand& command : commandNames()) {
        const std::string heading = ".B " + std::string(command.name) + "\n";
        EXPECT_NE(english.find(heading), std::string::npos) << command.name;
        EXPECT_NE(japanese.find(heading), std::string::npos) << command.name;
    }
    // The title lines carry the version and date: a page left behind shows there.
    for (const char* page : {"minamori.1", "minamori-cli.1"}) {
        const std::string en = contentOf(std::string(MINAMORI_SOURCE_DIR "/data/man/") + page);
        const std::string ja = contentOf(std::string(MINAMORI_SOURCE_DIR "/data/man/ja/") + page);
        // ".TH NAME 1 DATE "Minamori VERSION"": all but the heading of the manual's part.
        const auto versionOf = [](const std::string& text) {
            return text.substr(0, text.find('"', text.find('"') + 1));
        };
        EXPECT_EQ(versionOf(ja), versionOf(en)) << page;
    }
}

}  // namespace
}  // namespace minamori::cli
