#pragma once

#include <string>
#include <string_view>

// The process's environment, as the program reads it: the one place that calls getenv.
namespace minamori {

// The value of the variable; "" when it is not set.
std::string environmentVariable(const char* name);

// A folder by the XDG rules: $variable when that is an absolute path (a relative one is invalid
// and ignored), else $HOME/belowHome when HOME is one; "" without either.
std::string xdgFolder(const char* variable, std::string_view belowHome);

}  // namespace minamori
