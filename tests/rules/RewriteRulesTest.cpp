/*
 * Checks the two ways a file name is rewritten, at its head and at the first occurrence anywhere,
 * and the character key meant to let CP932 look-alikes match. Tables of cases fix the expected
 * text and the returned flag. The head rule is also run against a plain loop on random lists, so
 * both have to agree where entries overlap, repeat or are empty. The key is compared with a round
 * trip through the converter for the 16-bit units outside the surrogate range.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "rules/AnywhereModeRule.h"
#include "rules/Cp932Equivalence.h"
#include "rules/HeadModeRule.h"

namespace minamori {
namespace {

// The name comes in by value and is rewritten in place, so the caller's text stays as it was. The
// flag is handed out only when a pointer is given; the random comparison below looks at the text
// alone.
std::u16string rewrittenByHead(const std::vector<std::u16string>& entries,
                               std::u16string_view replacement, std::u16string name,
                               bool* rewritten = nullptr) {
    // An empty list is announced by the second argument, and the cases expect it to put the
    // replacement in front of the name instead of matching nothing.
    const HeadModeRule rule(entries, entries.empty(), std::u16string(replacement));
    const bool changed = rule.rewrite(name);
    if (rewritten != nullptr) {
        *rewritten = changed;
    }
    return name;
}

// Each entry is tested against the name as the entries before it left it. With 【A】, R【B】 and the
// replacement R, 【A】【B】x.txt becomes R【B】x.txt and then Rx.txt; with 【B】 as second entry the R in
// front keeps it from matching.
TEST(HeadModeRule, TriesEachEntryOnceInListOrder) {
    const struct {
        const char* label;
        std::vector<std::u16string> entries;
        std::u16string_view replacement;
        std::u16string_view name;
        std::u16string_view rewritten;
        // Tells whether something matched, not whether the text differs: an empty entry with an
        // empty replacement leaves abc as it is and still gives true, while no entries and no
        // replacement give false.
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
    // With an empty list the loop below does nothing, so this prefix is the whole rewriting.
    if (!replacement.empty() && entries.empty()) {
        name = replacement + name;
    }
    for (const auto& entry : entries) {
        // An empty entry compares equal at position 0 with zero characters, so it matches every
        // name and the replacement is inserted in front: abc with R becomes Rabc.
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
    // The seed is fixed, so a failing list and name come up again on the next run with the same
    // library.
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
        // Zero entries is a possible draw, which brings the prefix branch of the plain loop into
        // the comparison.
        std::vector<std::u16string> entries(std::uniform_int_distribution<int>(0, 12)(random));
        for (auto& entry : entries) {
            entry = text(3);
        }
        // The five replacements take turns, 60 of the 300 lists each, among them the empty one.
        const std::u16string& replacement = replacements[list % std::size(replacements)];
        for (int n = 0; n < 30; ++n) {
            const std::u16string name = text(8);
            ASSERT_EQ(rewrittenByHead(entries, replacement, name),
                      rewrittenEntryByEntry(entries, replacement, name))
                << "list " << list << ", name " << n;
        }
    }
}

// CP932 gives these characters back as others; a head typed with one of them is stored as the
// other and must still match the names that hold the first. Only the matched part is replaced:
// the rest of the name keeps its own characters.
TEST(HeadModeRule, CharactersThatCP932GivesBackAsOneAnotherMatch) {
    const struct {
        const char* label;
        // The match goes by the key, but only the matched characters leave the name: the entry
        // U+2212 strips the leading U+FF0D from U+FF0D x U+2212, and the trailing U+2212 stays.
        std::u16string entry;
        std::u16string_view name;
        std::u16string_view rewritten;
    } kCases[] = {
        {"wave dash and full-width tilde", u"\uFF5E\u3010", u"\u301C\u3010x\u301C.txt",
         u"x\u301C.txt"},
        {"double vertical line and parallel to", u"\u2016", u"\u2225x", u"x"},
        {"minus sign and full-width hyphen-minus", u"\u2212", u"\uFF0Dx\u2212", u"x\u2212"},
        {"cent sign", u"\uFFE0", u"\u00A2x", u"x"},
        {"pound sign", u"\u00A3", u"\uFFE1x", u"x"},
        {"not sign", u"\uFFE2", u"\u00ACx", u"x"},
        {"no other pair: tilde and wave dash", u"~", u"\u301Cx", u"\u301Cx"},
        {"no pair for a character CP932 cannot hold", u"?", u"\uD55Cx", u"\uD55Cx"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(rewrittenByHead({row.entry}, u"", std::u16string(row.name)), row.rewritten);
    }
}

// The pairs are those of the converter: each character's key is what CP932 gives back for it,
// or the character itself where CP932 keeps it or cannot hold it.
TEST(Cp932Equivalence, EveryKeyIsWhatCP932GivesBack) {
    int pairs = 0;
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        // A surrogate alone is no character to convert, so the round trip is skipped and the key
        // has to be the unit itself.
        if (c >= 0xD800 && c <= 0xDFFF) {
            EXPECT_EQ(cp932MatchKey(c), c);
            continue;
        }
        const std::u16string back = decodeCp932(encodeCp932(std::u16string(1, c)));
        // A question mark coming back means that CP932 cannot hold the character, which then is
        // its own key. The question mark itself takes the same branch with the same result.
        const char16_t expected = back == u"?" ? c : back.at(0);
        ASSERT_EQ(cp932MatchKey(c), expected) << static_cast<int>(unit);
        pairs += expected != c ? 1 : 0;
        // Were a key to have another key, two characters of one group could end up with different
        // keys and fail to match.
        EXPECT_EQ(cp932MatchKey(expected), expected);  // a key is its own key
    }
    // Keeps the loop from passing on identities alone, as it would if converter and key both left
    // every character unchanged. Six is the number of pairs the head cases above list.
    EXPECT_GE(pairs, 6);
}

// Only one occurrence goes, even where the text is found again: abab with ab and X gives Xab. An
// empty search text is found at position 0, so the replacement lands in front and the result is
// true even if that is empty too.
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
        {"a wave dash finds a full-width tilde", u"\u301C", u"-", u"a\uFF5Eb\u301C", u"a-b\u301C",
         true},
        {"a minus sign found by a full-width hyphen-minus", u"\uFF0D1", u"", u"x\u22121.txt",
         u"x.txt", true},
        {"other look-alikes stay apart", u"\u301C", u"-", u"a~b\u3030", u"a~b\u3030", false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        std::u16string name(row.name);
        // Has to run before the next check, since it changes the name in place.
        EXPECT_EQ(replaceFirstOccurrence(name, row.search, row.replacement), row.changed);
        EXPECT_EQ(name, row.rewritten);
    }
}

}  // namespace
}  // namespace minamori
