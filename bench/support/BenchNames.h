#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/MemoryPlatform.h"

// The folders and lists that the benchmarks run on. Everything is generated from the index
// alone, so every run, and every program of the suite, sees the same names.
namespace minamori::bench {

// Names as a real folder holds them: Japanese and ASCII stems, heads such as "【A】" and
// "[Group] " (and some without a head), a counter and an extension. All different, and still
// all different once the heads are stripped; each holds a blank before its counter.
std::vector<std::u16string> realisticNames(std::size_t count);

// The lines of a full list file: the title, an empty replacement, 990 plain pattern lines
// and the star line "[Group]*", which give 997 entries. Five of the plain lines are heads of
// realisticNames; the others share their first characters with those heads, so that most
// entries start like a name and differ later.
std::vector<std::u16string> fullListLines();

// A list file with patternLines pattern lines after the title and the replacement; the entry
// limit keeps the first 991 and drops the rest.
std::vector<std::u16string> longListLines(std::size_t patternLines);

// Names in groups of 100 that all become "gNNNNN.txt" once their head "【00】" … "【99】" is
// stripped, so that the counters of each group run from (1) to (99).
std::vector<std::u16string> collidingNames(std::size_t count);

// The list that strips the heads of collidingNames: "【00】" … "【99】".
std::vector<std::u16string> collidingListLines();

// The search text that anywhere mode finds in every realistic name, and its replacement.
inline constexpr char16_t kAnywhereSearchText[] = u" ";
inline constexpr char16_t kAnywhereReplacement[] = u"_";

// The one head of the command-line comparison: every name of headedNames starts with it.
inline constexpr char16_t kStrippedHead[] = u"【A】";

// kStrippedHead followed by a realistic name without its own head.
std::vector<std::u16string> headedNames(std::size_t count);

// Lines as a list or settings file holds them: CP932, each ended by CR LF.
std::string cp932Lines(const std::vector<std::u16string>& lines);

// The in-memory machine of the core benchmarks: BaseDir kMemoryBaseDir, its working
// directory, holding list 01 with listLines, and the folder kMemoryFolder holding names.
inline constexpr char16_t kMemoryBaseDir[] = u"/bench/";
inline constexpr char16_t kMemoryFolder[] = u"/bench/files";
void buildMemoryMachine(testing::MemoryPlatform& platform, const std::vector<std::u16string>& names,
                        const std::vector<std::u16string>& listLines);

// The whole renaming's folder: "【A】file000000.txt", "【A】file000001.txt" and so on, which
// the full list (its "【A】" entry) turns into "file000000.txt" and so on.
std::vector<std::u16string> plainHeadedNames(std::size_t count);

}  // namespace minamori::bench
