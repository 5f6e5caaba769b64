#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori {

// What the file and folder lists show of the entries a folder holds, and in which order. The
// platform reports entries as the file system holds them; these are the program's rules.

// The file list's order: case-insensitive by name, with a case-sensitive tie-break so that
// the order is total (it decides which of two clashing provisional names gets the counter).
bool fileNameLess(const std::u16string& a, const std::u16string& b);

void sortFileNames(std::vector<std::u16string>& names);

// Hidden names (beginning with ".") are never shown, the program's own short-lived files
// among them.
bool isHiddenName(std::u16string_view name);

// The entries a list shows: hidden names left out, the rest in the file list's order.
std::vector<std::u16string> shownNames(std::vector<std::u16string> entries);
// The same, with the names left out appended to hidden.
std::vector<std::u16string> shownNames(std::vector<std::u16string> entries,
                                       std::vector<std::u16string>& hidden);

}  // namespace minamori
