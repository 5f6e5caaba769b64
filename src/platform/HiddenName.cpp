/*
 * Builds names from a fixed prefix, a purpose and a 64-bit number, which is either random or
 * hashed from a file name.
 */
#include "platform/HiddenName.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace minamori {

namespace {

std::string nameWithDigits(std::string_view purpose, unsigned long long value) {
    // Sixteen hex digits and the terminating NUL.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", value);
    std::string name = ".minamori-";
    name += purpose;
    name += '-';
    name += digits;
    return name;
}

}  // namespace

std::string hiddenName(std::string_view purpose) {
    // Each thread seeds its own generator once, so calls need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return nameWithDigits(purpose, static_cast<unsigned long long>(generator()));
}

std::string hiddenNameFor(std::string_view purpose, std::string_view fileName) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : fileName) {
        // Without the cast, a byte above 0x7F could be sign-extended and change the upper bits of
        // the hash too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return nameWithDigits(purpose, static_cast<unsigned long long>(hash));
}

bool isHiddenFileName(std::u16string_view name) {
    return name.starts_with(u'.');
}

}  // namespace minamori
