#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names on disk are bytes. The core reads them as UTF-8; every byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC00 + byte, so that any name on disk comes back
// byte for byte when encoded again.
namespace minamori {

std::u16string decodeFileName(std::string_view bytes);

// The inverse of decodeFileName. A lone surrogate outside U+DC80..U+DCFF has no byte form and
// is written as "?"; isEncodableFileName tells such names apart beforehand.
std::string encodeFileName(std::u16string_view name);

bool isEncodableFileName(std::u16string_view name);

// encodeFileName(name).size(), without making the bytes.
std::size_t encodedFileNameSize(std::u16string_view name);

// Appends encodeFileName(name) to out, without a string of its own; returns
// isEncodableFileName(name).
bool appendEncodedFileName(std::u16string_view name, std::string& out);

// The UTF-8 and UTF-16 steps beneath the codec, for the program's other texts that carry names
// (the journal): the length of the well-formed UTF-8 sequence at the start of bytes and its
// code point, or 0 when there is none there (a stray continuation, an overlong form, an
// encoded surrogate, beyond U+10FFFF, cut short), after the table of well-formed byte
// sequences of Unicode 3.9; and a code point appended in either form.
std::size_t wellFormedUtf8Length(std::string_view bytes, char32_t& codePoint);
void appendUtf8CodePoint(std::string& out, char32_t codePoint);
void appendUtf16CodePoint(std::u16string& out, char32_t codePoint);
bool isHighSurrogate(char16_t unit);
bool isLowSurrogate(char16_t unit);

// Plain UTF-8 for messages and logs (invalid parts become U+FFFD).
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace minamori
