#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rules/Journal.h"
#include "rules/NameSet.h"

namespace minamori {

// Where the file of one pair is, decided from the names on disk.
enum class PairPlace {
    Unchanged,  // the pair renames nothing (its two names are one)
    Old,        // under its current name: not renamed
    New,        // under its new name: renamed
    Hop,        // under the journal's hidden hop name, between the two steps of a case-only rename
    // Under both names, one file: a rename that is a link and an unlink (a volume without
    // no-replace renames) stopped between the two.
    BothNames,
    Missing,  // under neither name: deleted or moved by something else
};

// The place of every pair of a journal whose renames ran in pair order and may have stopped
// anywhere. names holds every name of the folder exactly. Pairs are read from the last to the
// first, so that a name that a later pair took over (a new name that is an earlier pair's
// current name) is not taken for the earlier file: a later pair's file under its new name
// means that the earlier file had given that name up already. A pair that the journal records
// as renamed is under its new name whenever that name is there, even when another file took
// its old name since. The hop name is given to at most one pair, and only to a pair whose names
// differ in letter case alone (no other rename passes through it): the last such pair that is
// not under its old name nor recorded as renamed, else the last such pair not recorded as
// renamed (another file took its old name), so that a file under it is always brought out.
// oneFileUnderBoth, by pair (or empty): whether the names of the pair, both on disk, are one
// file (HeldFolder::holdOneFile); such a pair is BothNames.
std::vector<PairPlace> placesOnDisk(const JournalHead& head, const std::vector<PairResult>& results,
                                    const NameSet& names,
                                    const std::vector<bool>& oneFileUnderBoth = {});

// The pairs whose file may be under both its names after a stop: both names on disk, and
// neither name another pair's (where a name is two pairs', two files may rightly bear the
// two names). Only these need asking whether they are one file.
std::vector<std::size_t> pairsUnderBothNames(const std::vector<RenamePair>& pairs,
                                             const NameSet& names);

std::size_t countPlaces(const std::vector<PairPlace>& places, PairPlace place);

}  // namespace minamori
