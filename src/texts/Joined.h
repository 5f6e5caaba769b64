#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace minamori {

// The parts of a message one after the other (appended, not added: GCC 12 warns wrongly about
// literal + string in optimised builds). The one way the texts put a message together.
std::u16string joined(std::initializer_list<std::u16string_view> parts);

}  // namespace minamori
