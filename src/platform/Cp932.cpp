#include "platform/Cp932.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

#include "platform/FileNameCodec.h"

namespace minamori {

namespace {

// The program's UTF-16 in memory order, so that iconv reads and writes char16_t directly.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as the descriptor (iconv_t)-1.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns 0 when all input is used, else the errno that
    // stopped it (in and out then point at the place of the stop).
    int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv's input is declared non-const but is never written through.
        char* input = const_cast<char*>(in);
        const std::size_t result = iconv(cd_, &input, &inLeft, &out, &outLeft);
        in = input;
        if (result == static_cast<std::size_t>(-1)) {
            return errno;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

Converter& encoder() {
    thread_local Converter converter("CP932", kUtf16);
    return converter;
}

Converter& decoder() {
    thread_local Converter converter(kUtf16, "CP932");
    return converter;
}

// The CP932 bytes of every UTF-16 unit, found once by asking iconv for each unit alone. A text
// is then encoded by looking its units up: iconv is never handed the rest of a text after a
// character it refuses, which costs it time that grows with that rest (a 64 KiB line of such
// characters took seconds). A value below 0x100 is one byte, a larger one a lead byte (0x81 or
// more) and a trail byte; kRefused (no CP932 code has lead byte 0xFF) a unit CP932 cannot hold.
class EncodeTable {
public:
    static constexpr std::uint16_t kRefused = 0xFFFF;

    EncodeTable() {
        Converter converter("CP932", kUtf16);
        for (std::size_t unit = 0; unit < codes_.size(); ++unit) {
            const auto c = static_cast<char16_t>(unit);
            const char* in = reinterpret_cast<const char*>(&c);
            std::size_t inLeft = sizeof c;
            unsigned char bytes[4];
            char* bytesEnd = reinterpret_cast<char*>(bytes);
            std::size_t bytesLeft = sizeof bytes;
            const bool held = converter.convert(in, inLeft, bytesEnd, bytesLeft) == 0;
            const std::size_t length = sizeof bytes - bytesLeft;
            if (!held || length == 0 || length > 2) {
                codes_[unit] = kRefused;
            } else {
                codes_[unit] =
                    length == 1 ? bytes[0] : static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
            }
        }
    }

    std::uint16_t operator[](char16_t unit) const { return codes_[unit]; }

private:
    std::array<std::uint16_t, 0x10000> codes_{};
};

const EncodeTable& encodeTable() {
    static const EncodeTable table;
    return table;
}

}  // namespace

std::string encodeCp932(std::u16string_view text) {
    const EncodeTable& table = encodeTable();
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // CP932 holds no character beyond the BMP: a surrogate pair is one "?", as is a lone
        // surrogate (the table refuses every surrogate unit).
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            out += '?';
            ++i;
            continue;
        }
        const std::uint16_t code = table[unit];
        if (code == EncodeTable::kRefused) {
            out += '?';
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

std::u16string decodeCp932(std::string_view bytes) {
    // Every byte or byte pair becomes one UTF-16 unit, an undecodable byte one U+FFFD.
    std::u16string out(bytes.size(), u'\0');
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* outPos = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    const auto grow = [&] {
        const std::size_t used =
            static_cast<std::size_t>(outPos - reinterpret_cast<char*>(out.data()));
        out.resize(out.size() * 2 + 16);
        outPos = reinterpret_cast<char*>(out.data()) + used;
        outLeft = out.size() * sizeof(char16_t) - used;
    };
    while (inLeft > 0) {
        const int stop = decoder().convert(in, inLeft, outPos, outLeft);
        if (stop == 0) {
            break;
        }
        if (stop == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ: no CP932 character starts here; EINVAL: a lead byte cut off at the end.
        ++in;
        --inLeft;
        if (outLeft < sizeof(char16_t)) {
            grow();
        }
        const char16_t replacement = u'\uFFFD';
        std::memcpy(outPos, &replacement, sizeof replacement);
        outPos += sizeof replacement;
        outLeft -= sizeof replacement;
    }
    out.resize(static_cast<std::size_t>(outPos - reinterpret_cast<char*>(out.data())) /
               sizeof(char16_t));
    return out;
}

std::optional<char16_t> cp932RoundTrip(char16_t c) {
    // One unit at a time: a text with many characters that CP932 cannot hold is slow to
    // convert whole, as each refused character starts the conversion of the rest anew.
    const char* in = reinterpret_cast<const char*>(&c);
    std::size_t inLeft = sizeof c;
    char bytes[4];
    char* bytesEnd = bytes;
    std::size_t bytesLeft = sizeof bytes;
    if (encoder().convert(in, inLeft, bytesEnd, bytesLeft) != 0) {
        return std::nullopt;
    }
    const char* encoded = bytes;
    std::size_t encodedLeft = static_cast<std::size_t>(bytesEnd - bytes);
    char16_t back[2];
    char* backEnd = reinterpret_cast<char*>(back);
    std::size_t backLeft = sizeof back;
    if (decoder().convert(encoded, encodedLeft, backEnd, backLeft) != 0 ||
        backEnd != reinterpret_cast<char*>(back) + sizeof(char16_t)) {
        return std::nullopt;
    }
    return back[0];
}

bool survivesCp932(std::u16string_view text) {
    return decodeCp932(encodeCp932(text)) == text;
}

}  // namespace minamori
