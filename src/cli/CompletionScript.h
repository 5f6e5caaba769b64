#pragma once

#include <string>

namespace minamori::cli {

// The bash completion of minamori-cli, written from the option table (Arguments.h), so that an
// option added there is completed too: the commands after the program's name, each command's
// options, the words of an option's value, and folders elsewhere.
std::string bashCompletionScript();

}  // namespace minamori::cli
