#include "controls/NameOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>

namespace minamori {

namespace {

// Folds ASCII A-Z and full-width Ａ-Ｚ to their small letters; every other unit stays.
char16_t foldCase(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') {
        return static_cast<char16_t>(unit + (u'a' - u'A'));
    }
    if (unit >= u'Ａ' && unit <= u'Ｚ') {
        return static_cast<char16_t>(unit + (u'ａ' - u'Ａ'));
    }
    return unit;
}

// The folded units of a window of a name, four to a word and the first one highest, so that
// comparing the words compares the folded units in turn. Past the end of the name the units
// are 0, which no file name holds, so a name that is a prefix of another comes first.
constexpr std::size_t kUnitsPerWord = 4;
constexpr std::size_t kWordsPerKey = 4;
constexpr std::size_t kUnitsPerKey = kUnitsPerWord * kWordsPerKey;

struct SortKey {
    std::array<std::uint64_t, kWordsPerKey> words;
    const std::u16string* name;
};

void fillKey(SortKey& key, std::size_t offset) {
    const std::u16string& name = *key.name;
    for (std::size_t w = 0; w < kWordsPerKey; ++w) {
        std::uint64_t word = 0;
        for (std::size_t u = 0; u < kUnitsPerWord; ++u) {
            const std::size_t at = offset + w * kUnitsPerWord + u;
            const char16_t unit = at < name.size() ? foldCase(name[at]) : char16_t{0};
            word = (word << 16) | unit;
        }
        key.words[w] = word;
    }
}

// Sorts keys whose names agree, folded, on their first offset units: by the next window of
// folded units, then runs that agree on it too by the window after, and names that are the
// same folded by their own units. Each name is read once per window instead of once per
// comparison, and the comparisons run on the keys, which lie side by side in memory.
void sortByFoldedWindows(std::span<SortKey> keys, std::size_t offset) {
    for (auto& key : keys) {
        fillKey(key, offset);
    }
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b) { return a.words < b.words; });
    for (std::size_t first = 0; first < keys.size();) {
        std::size_t last = first + 1;
        while (last < keys.size() && keys[last].words == keys[first].words) {
            ++last;
        }
        if (last - first > 1) {
            const std::span<SortKey> run = keys.subspan(first, last - first);
            // A name ending right at the window's edge agrees with longer ones on it, so the
            // run holds one folded name only when none of its names goes past the window.
            const bool allEnd = std::all_of(run.begin(), run.end(), [&](const SortKey& key) {
                return key.name->size() <= offset + kUnitsPerKey;
            });
            if (allEnd) {
                // The same folded name (and so the same length): the units decide.
                std::sort(run.begin(), run.end(),
                          [](const SortKey& a, const SortKey& b) { return *a.name < *b.name; });
            } else {
                sortByFoldedWindows(run, offset + kUnitsPerKey);
            }
        }
        first = last;
    }
}

}  // namespace

bool fileNameLess(const std::u16string& a, const std::u16string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const char16_t foldedA = foldCase(a[i]);
        const char16_t foldedB = foldCase(b[i]);
        if (foldedA != foldedB) {
            return foldedA < foldedB;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();  // the shorter name, a prefix of the other, comes first
    }
    return a < b;
}

void sortFileNames(std::vector<std::u16string>& names) {
    std::vector<SortKey> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys[i].name = &names[i];
    }
    sortByFoldedWindows(keys, 0);
    // Each name is copied into place, so that the names lie in memory in their order and the
    // passes over the list that follow read them one after another.
    std::vector<std::u16string> sorted;
    sorted.reserve(names.size());
    for (const auto& key : keys) {
        sorted.emplace_back(*key.name);
    }
    names = std::move(sorted);
}

bool isHiddenName(std::u16string_view name) {
    return !name.empty() && name.front() == u'.';
}

std::vector<std::u16string> shownNames(std::vector<std::u16string> entries) {
    std::erase_if(entries, [](const std::u16string& name) { return isHiddenName(name); });
    sortFileNames(entries);
    return entries;
}

std::vector<std::u16string> shownNames(std::vector<std::u16string> entries,
                                       std::vector<std::u16string>& hidden) {
    const auto firstHidden =
        std::partition(entries.begin(), entries.end(),
                       [](const std::u16string& name) { return !isHiddenName(name); });
    hidden.insert(hidden.end(), std::make_move_iterator(firstHidden),
                  std::make_move_iterator(entries.end()));
    entries.erase(firstHidden, entries.end());
    sortFileNames(entries);
    return entries;
}

}  // namespace minamori
