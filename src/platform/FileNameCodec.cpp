#include "platform/FileNameCodec.h"

#include <cstdint>

namespace minamori {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// bytes must not be empty, as its first byte is read unchecked. codePoint is written only on
// success.
std::size_t wellFormedUtf8Length(std::string_view bytes, char32_t& codePoint) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so the two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 with a second byte below A0 would be an overlong form of something under U+0800; ED
        // with one above 9F would encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 90 to reach U+10000, and F4 with more than 8F would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    const unsigned char second = byteAt(1);
    if (second < low || second > high) {
        return 0;
    }
    // The shifted mask keeps the lead byte's payload bits: 1F, 0F or 07 for lengths 2, 3 and 4. E3
    // 81 82 gives 3, then 0xC1, then U+3042.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byteAt(i))) {
            return 0;
        }
        value = (value << 6) | (byteAt(i) & 0x3F);
    }
    codePoint = value;
    return length;
}

void appendUtf16CodePoint(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // U+1F600 leaves 0xF600 here; its upper bits 0x3D and lower ten bits 0x200 give the pair D83D
    // DE00.
    codePoint -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

void appendUtf8CodePoint(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    }
    if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    }
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kEscapeBase = 0xDC00;  // an undecodable byte b reads as U+DC00 + b

bool isEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

enum class InvalidByte { Escape, Replace };

std::u16string decodeUtf8(std::string_view bytes, InvalidByte invalid) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = wellFormedUtf8Length(bytes, codePoint);
        if (length == 0) {
            // ASCII always decodes, so the byte is 0x80 or more and its escape lies in U+DC80 to
            // U+DCFF, the range isEscapedByte accepts.
            const auto byte = static_cast<unsigned char>(bytes.front());
            appendUtf16CodePoint(
                out, invalid == InvalidByte::Escape ? kEscapeBase + byte : kReplacement);
            // Dropping just one byte lets the next sequence still be read: E3 41 gives an escape
            // for E3, then "A".
            bytes.remove_prefix(1);
            continue;
        }
        appendUtf16CodePoint(out, codePoint);
        bytes.remove_prefix(length);
    }
    return out;
}

enum class LoneSurrogate { UnescapeOrQuestionMark, Replace };

// Appends the UTF-8 form of text to out; false when a lone surrogate had no byte form and was
// written as "?".
bool appendUtf8Of(std::u16string_view text, LoneSurrogate lone, std::string& out) {
    bool everyUnitHadAByteForm = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        // Pairs must be recognised before escapes, because the low half of a real pair can lie in
        // the escape range: U+10080 is D800 DC80.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8CodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                         (char32_t(text[i + 1]) - 0xDC00));
            ++i;
            continue;
        }
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            appendUtf8CodePoint(out, unit);
            continue;
        }
        // This comes before the escape test, so that toUtf8 gives valid UTF-8 even for a name with
        // escaped bytes.
        if (lone == LoneSurrogate::Replace) {
            appendUtf8CodePoint(out, kReplacement);
            continue;
        }
        if (isEscapedByte(unit)) {
            out += static_cast<char>(unit - kEscapeBase);
            continue;
        }
        out += '?';
        everyUnitHadAByteForm = false;
    }
    return everyUnitHadAByteForm;
}

std::string encodeUtf8(std::u16string_view text, LoneSurrogate lone) {
    std::string out;
    out.reserve(text.size());
    appendUtf8Of(text, lone, out);
    return out;
}

}  // namespace

std::u16string decodeFileName(std::string_view bytes) {
    return decodeUtf8(bytes, InvalidByte::Escape);
}

std::string encodeFileName(std::u16string_view name) {
    return encodeUtf8(name, LoneSurrogate::UnescapeOrQuestionMark);
}

bool appendEncodedFileName(std::u16string_view name, std::string& out) {
    return appendUtf8Of(name, LoneSurrogate::UnescapeOrQuestionMark, out);
}

// Makes the same pair and escape tests as appendUtf8Of; the two have to change together, or a name
// accepted here could be written with a "?".
bool isEncodableFileName(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (isHighSurrogate(unit) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            ++i;
            continue;
        }
        if ((isHighSurrogate(unit) || isLowSurrogate(unit)) && !isEscapedByte(unit)) {
            return false;
        }
    }
    return true;
}

std::size_t encodedFileNameSize(std::u16string_view name) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (isHighSurrogate(unit) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            size += 4;
            ++i;
        } else if (unit < 0x80 || isHighSurrogate(unit) || isLowSurrogate(unit)) {
            size += 1;  // ASCII, an escaped byte, or "?"
        } else {
            size += unit < 0x800 ? 2 : 3;
        }
    }
    return size;
}

std::string toUtf8(std::u16string_view text) {
    return encodeUtf8(text, LoneSurrogate::Replace);
}

std::u16string fromUtf8(std::string_view text) {
    return decodeUtf8(text, InvalidByte::Replace);
}

}  // namespace minamori
