#include "renaming/JobThreads.h"

#include <algorithm>

namespace minamori {

unsigned jobThreads(Platform& platform) {
    constexpr unsigned kMostThreads = 8;
    return std::clamp(platform.usableCores(), 1U, kMostThreads);
}

}  // namespace minamori
