#include "platform/Cp932.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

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

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// How many UTF-16 units make up the character that iconv refused at text[0].
std::size_t unitsOfRefusedCharacter(std::u16string_view text) {
    if (text.size() >= 2 && isHighSurrogate(text[0]) && isLowSurrogate(text[1])) {
        return 2;
    }
    return 1;
}

}  // namespace

std::string encodeCp932(std::u16string_view text) {
    // A UTF-16 unit becomes at most two bytes, a surrogate pair or a "?" fewer.
    std::string out(text.size() * 2, '\0');
    const char* in = reinterpret_cast<const char*>(text.data());
    std::size_t inLeft = text.size() * sizeof(char16_t);
    char* outPos = out.data();
    std::size_t outLeft = out.size();
    const auto grow = [&] {
        const auto used = static_cast<std::size_t>(outPos - out.data());
        out.resize(out.size() * 2 + 16);
        outPos = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
        const int stop = encoder().convert(in, inLeft, outPos, outLeft);
        if (stop == 0) {
            break;
        }
        if (stop == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ: not in CP932 (or a lone surrogate); EINVAL: a high surrogate at the end.
        const std::u16string_view rest(reinterpret_cast<const char16_t*>(in),
                                       inLeft / sizeof(char16_t));
        const std::size_t skipped = unitsOfRefusedCharacter(rest) * sizeof(char16_t);
        in += skipped;
        inLeft -= skipped;
        if (outLeft == 0) {
            grow();
        }
        *outPos++ = '?';
        --outLeft;
    }
    out.resize(static_cast<std::size_t>(outPos - out.data()));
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
