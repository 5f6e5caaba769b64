#pragma once

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"

namespace minamori::testing {

// Expects action to throw a PlatformError with exactly this code.
template <typename Action>
void expectPlatformError(ErrorCode expected, Action&& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), static_cast<int>(expected))
            << error.what() << " path " << toUtf8(error.path());
        return;
    }
    ADD_FAILURE() << "no PlatformError; expected code " << static_cast<int>(expected);
}

}  // namespace minamori::testing
