#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code page of the list and settings files: CP932 on every system, so that the files stay
// interchangeable with those written on Japanese systems. Backed by glibc's iconv "CP932"
// (not "SHIFT_JIS", which maps 0x5C to the yen sign and 0x8160 to the wave dash).
namespace minamori {

// A character that CP932 cannot hold is written as "?".
std::string encodeCp932(std::u16string_view text);

// A byte sequence that is not CP932 reads as U+FFFD.
std::u16string decodeCp932(std::string_view bytes);

// The character that CP932 gives back for the UTF-16 unit c (c itself for most), or nothing
// when CP932 cannot hold c.
std::optional<char16_t> cp932RoundTrip(char16_t c);

// Whether the text comes back unchanged from CP932: no character is written as "?", and none
// is one that CP932 reads back as another (U+301C WAVE DASH comes back as U+FF5E, ...).
bool survivesCp932(std::u16string_view text);

}  // namespace minamori
