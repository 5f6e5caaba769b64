#pragma once

#include <string>
#include <string_view>

namespace minamori {

// A random name for a short-lived file of the program's own, ".minamori-<purpose>-" and 16
// hex digits: the leading "." keeps it out of the program's lists. The caller still creates it
// without replacing anything, in case the name is taken.
std::string hiddenName(std::string_view purpose);

// The same form, with the digits taken from fileName (a 64-bit FNV-1a hash of its bytes), so
// that the name of the temporary file of a given file can be found again without listing the
// folder. The caller falls back to hiddenName when it is taken.
std::string hiddenNameFor(std::string_view purpose, std::string_view fileName);

// Whether this system hides a file of that name: one that begins with ".". The file list never
// shows such a file, so a file renamed to it would seem to vanish.
bool isHiddenFileName(std::u16string_view name);

}  // namespace minamori
