#include "renaming/RenamePlan.h"

#include <algorithm>
#include <cstddef>

#include "rules/RenameTarget.h"

namespace minamori {

RenamePlan planRenames(std::span<const std::u16string> current,
                       std::span<const std::u16string> provisional) {
    RenamePlan plan;
    const std::size_t targetCount = std::min(current.size(), provisional.size());
    plan.pairs.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        static const std::u16string kNoName;
        const std::u16string& from = current[i];
        const std::u16string& to = i < targetCount ? provisional[i] : kNoName;
        if (to == from) {
            continue;
        }
        if (const auto reason = whyTargetIsRefused(to)) {
            plan.refused.push_back({from, to, *reason});
            continue;
        }
        plan.pairs.push_back({from, to});
    }
    if (!plan.refused.empty()) {
        plan.pairs.clear();
    }
    return plan;
}

}  // namespace minamori
