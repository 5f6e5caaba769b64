#pragma once

#include <string>
#include <string_view>

// The list files are stored in CP932, which gives some characters back as others: U+301C WAVE
// DASH comes back as U+FF5E FULLWIDTH TILDE, U+2212 MINUS SIGN as U+FF0D, U+2016 as U+2225,
// U+00A2, U+00A3 and U+00AC as their full-width forms, and so on. A head typed with one of
// them would, after the save and reload of the list, no longer match the names that hold it
// (the characters input methods produce). So the matching of list entries and of the search
// text against names treats each character as equal to the one CP932 gives back for it. The
// pairs are taken from the converter itself, not listed by hand.
namespace minamori {

// The character CP932 gives back for c; c itself when CP932 keeps it or cannot hold it.
char16_t cp932MatchKey(char16_t c);

// The text with every character replaced by its match key; as long as the text.
std::u16string cp932MatchKeys(std::u16string_view text);

}  // namespace minamori
