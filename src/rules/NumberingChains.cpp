#include "rules/NumberingChains.h"

#include <algorithm>

#include "rules/NumberedName.h"

namespace minamori {

NumberingChains::Link& NumberingChains::link(Id id) {
    if (id >= links_.size()) {
        links_.resize(std::max(names_.size(), 2 * links_.size()));
    }
    return links_[id];
}

NumberingChains::Id NumberingChains::next(Id id) {
    if (link(id).next == NameCounts::kUnknown) {
        std::u16string numbered = numberedName(names_.text(id));
        const std::size_t hash = NameCounts::hashOf(numbered);
        const Id nextId = names_.idOfCopied(std::move(numbered), hash);
        link(id).next = nextId;  // looked up again: the new name may have moved links_
    }
    return links_[id].next;
}

// From a final name, the first name along the chain that is not final, and the numberings to
// it; every final name passed on the way then leads there directly. Gives up, learning
// nothing, once more than maxSteps numberings are passed, which is how a chain that comes round
// through final names only ends.
std::pair<NumberingChains::Id, std::uint64_t> NumberingChains::skipFinalNames(
    Id from, std::uint64_t maxSteps) {
    path_.clear();
    Id at = from;
    std::uint64_t steps = 0;
    while (isFinal(at) && steps <= maxSteps) {
        if (link(at).skip == NameCounts::kUnknown) {
            const Id numbered = next(at);
            links_[at].skip = numbered;
            links_[at].distance = 1;
        }
        path_.push_back(at);
        steps += links_[at].distance;
        at = links_[at].skip;
    }
    if (isFinal(at)) {
        return {at, steps};
    }
    std::uint64_t remaining = steps;
    for (const Id passed : path_) {
        Link& passedLink = links_[passed];
        const std::uint32_t distance = passedLink.distance;
        passedLink.skip = at;
        passedLink.distance = static_cast<std::uint32_t>(remaining);
        remaining -= distance;
    }
    return {at, steps};
}

std::optional<NumberingChains::Id> NumberingChains::firstFreeName(Id start,
                                                                  std::uint32_t maxSteps) {
    Id at = start;
    std::uint64_t steps = 0;
    while (names_.count(at) > 0) {
        if (isFinal(at)) {
            const auto [skipped, distance] = skipFinalNames(at, maxSteps - steps);
            at = skipped;
            steps += distance;
        } else {
            at = next(at);
            ++steps;
        }
        if (steps > maxSteps) {
            return std::nullopt;
        }
    }
    return at;
}

void NumberingChains::addFinal(Id id) {
    names_.add(id);
    if (id >= final_.size()) {
        final_.resize(std::max(names_.size(), 2 * final_.size()));
    }
    final_[id] = true;
}

}  // namespace minamori
