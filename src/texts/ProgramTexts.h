#pragma once

#include <string>
#include <string_view>

// The texts that the window program writes to its terminal, before any window is made.
namespace minamori::program {

// --help, and under an option the program does not know.
extern const char16_t kUsageText[];
std::u16string unknownOptionText(std::u16string_view option);

}  // namespace minamori::program
