#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// FUZZ_CHECK(condition): an invariant of the program. When it does not hold, the fuzzer stops
// with the condition's text, and libFuzzer keeps the input that broke it as an artifact.
#define FUZZ_CHECK(condition)           \
    ((condition) ? static_cast<void>(0) \
                 : ::minamori::fuzzing::failCheck(#condition, __FILE__, __LINE__))

namespace minamori::fuzzing {

[[noreturn]] void failCheck(const char* condition, const char* file, int line);

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace minamori::fuzzing
