#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rules/NameCounts.h"

namespace minamori {

// The chain of a name is the name, its numbered name (numberedName), the numbered name of that,
// and so on: the names that the numbering of a colliding file tries in turn. The first name
// along the chain that no other file holds is the file's final name.
//
// Walking the chain one name at a time costs k steps for the k-th of k files that all meet at
// one name. The final names of the files done never change again, so a run of them along a
// chain is walked once: each final name remembers a name further on such that every name in
// between is final too, and a walk jumps there. The current names of the files not done yet
// are walked one by one, since they are freed when their file gets its new name.
class NumberingChains {
public:
    using Id = NameCounts::Id;

    // names: the names held by the other files, with the ids the chains refer to; the chains add
    // the numbered names they meet to it.
    explicit NumberingChains(NameCounts& names) : names_(names) {}

    // The first name along the chain of start that names does not hold, provided it lies at
    // most maxSteps numberings on; nullopt otherwise, which includes a chain that comes round
    // to a name it has passed with all its names held.
    std::optional<Id> firstFreeName(Id start, std::uint32_t maxSteps);

    // Counts id in names as a final name: held from now on for the rest of the run.
    void addFinal(Id id);

private:
    struct Link {
        Id next = NameCounts::kUnknown;  // the numbered name, once needed
        Id skip = NameCounts::kUnknown;  // final names only: a name further on, see above
        std::uint32_t distance = 0;      // numberings from this name to skip
    };

    Link& link(Id id);
    bool isFinal(Id id) const { return id < final_.size() && final_[id]; }
    Id next(Id id);
    std::pair<Id, std::uint64_t> skipFinalNames(Id from, std::uint64_t maxSteps);

    NameCounts& names_;
    std::vector<bool> final_;  // by id
    // By id, made only for a walk past a taken name, so that a folder without a collision
    // spends no memory on them.
    std::vector<Link> links_;
    std::vector<Id> path_;  // reused by skipFinalNames
};

}  // namespace minamori
