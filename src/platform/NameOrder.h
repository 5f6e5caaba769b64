#pragma once

#include <string>
#include <vector>

namespace minamori {

// The file list's order: case-insensitive by name, with a case-sensitive tie-break so that
// the order is total (it decides which of two clashing provisional names gets the counter).
bool fileNameLess(const std::u16string& a, const std::u16string& b);

void sortFileNames(std::vector<std::u16string>& names);

}  // namespace minamori
