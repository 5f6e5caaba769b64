#pragma once

#include <string>
#include <string_view>

namespace minamori {

// A random name for a short-lived file of the program's own, ".minamori-<purpose>-" and 16
// hex digits: the leading "." keeps it out of the program's lists. The caller still creates it
// without replacing anything, in case the name is taken.
std::string hiddenName(std::string_view purpose);

// Whether name is one that hiddenName(purpose) gives.
bool isHiddenName(std::string_view name, std::string_view purpose);

// Whether this system hides a file of that name: one that begins with ".". The file list never
// shows such a file, so a file renamed to it would seem to vanish.
bool isHiddenFileName(std::u16string_view name);

}  // namespace minamori
