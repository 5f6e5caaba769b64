#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/AnywhereModeRule.h"
#include "rules/HeadModeRule.h"

namespace minamori {
namespace {

std::u16string rewrittenByHead(const std::vector<std::u16string>& entries,
                               std::u16string_view replacement, std::u16string name,
                               bool* rewritten = nullptr) {
    const HeadModeRule rule(entries, entries.empty(), std::u16string(replacement));
    const bool changed = rule.rewrite(name);
    if (rewritten != nullptr) {
        *rewritten = changed;
    }
    return name;
}

TEST(HeadModeRule, TriesEachEntryOnceInListOrder) {
    const struct {
        const char* label;
        std::vector<std::u16string> entries;
        std::u16string_view replacement;
        std::u16string_view name;
        std::u16string_view rewritten;
        bool changed;
    } kCases[] = {
        {"heads stripped in list order",
         {u"【A】", u"【B】"},
         u"",
         u"【A】【B】x.txt",
         u"x.txt",
         true},
        {"a later head is not looked at again",
         {u"【B】", u"【A】"},
         u"",
         u"【A】【B】x.txt",
         u"【B】x.txt",
         true},
        {"later entries see the replacement",
         {u"【A】", u"【B】"},
         u"R",
         u"【A】【B】x.txt",
         u"R【B】x.txt",
         true},
        {"an entry that starts with the replacement matches after it",
         {u"【A】", u"R【B】"},
         u"R",
         u"【A】【B】x.txt",
         u"Rx.txt",
         true},
        {"case differs", {u"abc"}, u"", u"ABC.txt", u"ABC.txt", false},
        {"name shorter than the entry", {u"abcd"}, u"", u"abc", u"abc", false},
        {"name equal to an entry", {u"x.txt"}, u"R", u"x.txt", u"R", true},
        {"the same entry twice strips twice", {u"a", u"a"}, u"", u"aab", u"b", true},
        {"an empty entry matches every name", {u"x", u""}, u"R", u"abc", u"Rabc", true},
        {"an empty entry with an empty replacement", {u""}, u"", u"abc", u"abc", true},
        {"no entries put the replacement in front", {}, u"R", u"abc.txt", u"Rabc.txt", true},
        {"no entries and no replacement", {}, u"", u"abc.txt", u"abc.txt", false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        bool changed = false;
        EXPECT_EQ(rewrittenByHead(row.entries, row.replacement, std::u16string(row.name), &changed),
                  row.rewritten);
        EXPECT_EQ(changed, row.changed);
    }
}

// The entry-by-entry loop, as plain as it can be written.
std::u16string rewrittenEntryByEntry(const std::vector<std::u16string>& entries,
                                     const std::u16string& replacement, std::u16string name) {
    if (!replacement.empty() && entries.empty()) {
        name = replacement + name;
    }
    for (const auto& entry : entries) {
        if (name.size() >= entry.size() && name.compare(0, entry.size(), entry) == 0) {
            name.replace(0, entry.size(), replacement);
        }
    }
    return name;
}

TEST(HeadModeRule, GivesTheResultOfTestingEveryEntryInTurn) {
    // A small alphabet, so that entries share prefixes, repeat, are empty or begin with the
    // replacement often.
    const std::u16string alphabet = u"ab【】 　";
    const std::u16string replacements[] = {u"", u"a", u"ab", u"【", u"R"};
    std::mt19937 random(20240611);
    const auto text = [&](std::size_t maxLength) {
        std::u16string result(std::uniform_int_distribution<std::size_t>(0, maxLength)(random),
                              u' ');
        for (auto& character : result) {
            character = alphabet[std::uniform_int_distribution<std::size_t>(
                0, alphabet.size() - 1)(random)];
        }
        return result;
    };
    for (int list = 0; list < 300; ++list) {
        std::vector<std::u16string> entries(std::uniform_int_distribution<int>(0, 12)(random));
        for (auto& entry : entries) {
            entry = text(3);
        }
        const std::u16string& replacement = replacements[list % std::size(replacements)];
        for (int n = 0; n < 30; ++n) {
            const std::u16string name = text(8);
            ASSERT_EQ(rewrittenByHead(entries, replacement, name),
                      rewrittenEntryByEntry(entries, replacement, name))
                << "list " << list << ", name " << n;
        }
    }
}

TEST(AnywhereModeRule, ReplacesTheLeftmostOccurrenceOnce) {
    const struct {
        const char* label;
        std::u16string_view search;
        std::u16string_view replacement;
        std::u16string_view name;
        std::u16string_view rewritten;
        bool changed;
    } kCases[] = {
        {"leftmost of two", u"ab", u"X", u"abab.txt", u"Xab.txt", true},
        {"inside the name", u"ab", u"X", u"xaby.txt", u"xXy.txt", true},
        {"not found", u"ab", u"X", u"a.txt", u"a.txt", false},
        {"longer than the name", u"abcdef", u"X", u"abc", u"abc", false},
        {"case differs", u"AB", u"X", u"ab.txt", u"ab.txt", false},
        {"empty search text matches at the start", u"", u"X", u"a.txt", u"Xa.txt", true},
        {"empty search text and replacement", u"", u"", u"a.txt", u"a.txt", true},
        {"whole name", u"a.txt", u"", u"a.txt", u"", true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        std::u16string name(row.name);
        EXPECT_EQ(replaceFirstOccurrence(name, row.search, row.replacement), row.changed);
        EXPECT_EQ(name, row.rewritten);
    }
}

}  // namespace
}  // namespace minamori
