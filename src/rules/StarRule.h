#pragma once

#include <array>
#include <string>
#include <string_view>

namespace minamori {

inline constexpr int kStarRuleEntryCount = 7;

// A pattern line whose last character is "*" (U+002A; the full-width U+FF0A is an ordinary
// character).
bool isStarLine(std::u16string_view line);

// The entries of a star line: its head (the line without its last "*") followed by each run of
// one or two blanks U+0020 / U+3000, the runs of two first, and last the head alone. Head mode
// tries entries in this order, so the longest blank run after a head is replaced with it.
std::array<std::u16string, kStarRuleEntryCount> starRuleEntries(std::u16string_view starLine);

}  // namespace minamori
