#pragma once

#include <cstddef>
#include <string>

// Numbers as the program writes them for people, the same way in the window and on the
// command line. The one place that turns a number into text for a message.
namespace minamori {

// A count (of files, folders, lines, the progress's steps): digits grouped by three with
// commas from 10,000 on ("9999", "91,699"); short numbers read best as they are.
std::u16string countText(std::size_t number);

// A number that names something (a list number, an error code): its plain digits.
std::u16string digitsText(long long number);

}  // namespace minamori
