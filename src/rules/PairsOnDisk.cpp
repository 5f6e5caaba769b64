#include "rules/PairsOnDisk.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace minamori {

std::vector<PairPlace> placesOnDisk(const JournalHead& head, const std::vector<PairResult>& results,
                                    const NameSet& names,
                                    const std::vector<bool>& oneFileUnderBoth) {
    const std::vector<RenamePair>& pairs = head.pairs;
    std::vector<PairPlace> places(pairs.size(), PairPlace::Missing);
    // Views of the pairs' new names, which outlive the loop.
    NameCounts takenByLaterPairs;
    takenByLaterPairs.reserve(pairs.size());
    const auto taken = [&takenByLaterPairs](const std::u16string& name) {
        return takenByLaterPairs.find(name, NameCounts::hashOf(name)) != NameCounts::kUnknown;
    };
    bool hopPresent = !head.hopName.empty() && names.contains(head.hopName);
    for (std::size_t i = pairs.size(); i-- > 0;) {
        const RenamePair& pair = pairs[i];
        if (pair.from == pair.to) {
            places[i] = PairPlace::Unchanged;
            continue;
        }
        const bool underNew = names.contains(pair.to);
        const bool underOld = names.contains(pair.from) && !taken(pair.from);
        const bool recordedRenamed =
            i < results.size() && results[i].outcome == PairOutcome::Renamed;
        const bool caseOnly = isCaseOnlyChange(pair.from, pair.to);
        if (underOld && underNew && i < oneFileUnderBoth.size() && oneFileUnderBoth[i]) {
            places[i] = PairPlace::BothNames;
        } else if (underOld && !(recordedRenamed && underNew)) {
            // Also when the new name exists: that is another file, and this one waits or failed
            // (unless the journal says this one was renamed: then its old name was taken since).
            places[i] = PairPlace::Old;
        } else if (hopPresent && caseOnly && (!recordedRenamed || !underNew)) {
            // The renames ran in order, so the file under the hop name is that of the last
            // case-only pair that left its old name; unless the journal says it was renamed, a
            // file under its new name is another's, put there since (the new name was free at
            // the pair's turn).
            places[i] = PairPlace::Hop;
            hopPresent = false;
        } else if (underNew) {
            places[i] = PairPlace::New;
            takenByLaterPairs.idOf(pair.to, NameCounts::hashOf(pair.to));
        }
    }
    // A file under the hop name that no pair took: the in-flight pair's old name was taken by
    // another file since, and that file was taken for it. The file under the hop name goes to
    // the last case-only pair not recorded as renamed, so that the recovery brings it out
    // rather than leave it hidden.
    for (std::size_t i = pairs.size(); hopPresent && i-- > 0;) {
        const bool recordedRenamed =
            i < results.size() && results[i].outcome == PairOutcome::Renamed;
        if (places[i] != PairPlace::Unchanged && !recordedRenamed &&
            isCaseOnlyChange(pairs[i].from, pairs[i].to)) {
            places[i] = PairPlace::Hop;
            hopPresent = false;
        }
    }
    return places;
}

std::vector<std::size_t> pairsUnderBothNames(const std::vector<RenamePair>& pairs,
                                             const NameSet& names) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].from != pairs[i].to && names.contains(pairs[i].from) &&
            names.contains(pairs[i].to)) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        return found;
    }
    std::unordered_map<std::u16string_view, std::size_t> uses;
    uses.reserve(2 * pairs.size());
    for (const RenamePair& pair : pairs) {
        ++uses[pair.from];
        if (pair.to != pair.from) {
            ++uses[pair.to];
        }
    }
    std::erase_if(found,
                  [&](std::size_t i) { return uses[pairs[i].from] > 1 || uses[pairs[i].to] > 1; });
    return found;
}

std::size_t countPlaces(const std::vector<PairPlace>& places, PairPlace place) {
    return static_cast<std::size_t>(std::count(places.begin(), places.end(), place));
}

}  // namespace minamori
