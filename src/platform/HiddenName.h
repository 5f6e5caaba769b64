#pragma once

#include <string>
#include <string_view>

namespace minamori {

// A random name for a short-lived file of the program's own, ".minamori-<purpose>-" and 16
// hex digits: the leading "." keeps it out of the program's lists. The caller still creates it
// without replacing anything, in case the name is taken.
std::string hiddenName(std::string_view purpose);

}  // namespace minamori
