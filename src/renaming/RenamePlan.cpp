#include "renaming/RenamePlan.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "rules/RenameTarget.h"

namespace minamori {
namespace {

const std::u16string kNoName;

// The plan, with pairOf(i) making the pair of file i (of copies, or of the names taken); it
// is called after everything else has read the file's names.
template <typename PairOf>
RenamePlan planBy(std::span<const std::u16string> current,
                  std::span<const std::u16string> provisional, PairOf pairOf) {
    RenamePlan plan;
    const std::size_t targetCount = std::min(current.size(), provisional.size());
    plan.pairs.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        const std::u16string& from = current[i];
        const std::u16string& to = i < targetCount ? provisional[i] : kNoName;
        if (to == from) {
            continue;
        }
        if (const auto reason = whyTargetIsRefused(to)) {
            plan.refused.push_back({from, to, *reason});
        }
        plan.pairs.push_back(pairOf(i, i < targetCount));
    }
    return plan;
}

}  // namespace

RenamePlan planRenames(std::span<const std::u16string> current,
                       std::span<const std::u16string> provisional) {
    return planBy(current, provisional, [&](std::size_t i, bool hasTarget) {
        return RenamePair{current[i], hasTarget ? provisional[i] : kNoName};
    });
}

RenamePlan planRenames(std::vector<std::u16string>&& current,
                       std::vector<std::u16string>&& provisional) {
    return planBy(current, provisional, [&](std::size_t i, bool hasTarget) {
        return RenamePair{std::move(current[i]),
                          hasTarget ? std::move(provisional[i]) : std::u16string()};
    });
}

}  // namespace minamori
