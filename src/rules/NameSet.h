#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rules/NameCounts.h"

namespace minamori {

// A set of names asked about one name at a time: a folder's files or subfolders as one listing
// found them, which the undo and the recovery look up for every pair before the first rename.
// The names stay in one vector and the look-ups go through the flat table of NameCounts over
// views into it, so that 100,000 names cost neither a node nor a second copy each.
class NameSet {
public:
    NameSet() = default;
    NameSet(std::vector<std::u16string> names);  // NOLINT(google-explicit-constructor)
    NameSet(std::initializer_list<std::u16string_view> names);
    // A vector that moves keeps its elements where they are, so the table's views stay valid; a
    // copy is indexed anew.
    NameSet(NameSet&&) = default;
    NameSet& operator=(NameSet&&) = default;
    NameSet(const NameSet& other) : NameSet(other.names_) {}
    NameSet& operator=(const NameSet& other) { return *this = NameSet(other.names_); }
    ~NameSet() = default;

    bool contains(std::u16string_view name) const {
        return ids_.find(name, NameCounts::hashOf(name)) != NameCounts::kUnknown;
    }

private:
    void index();

    std::vector<std::u16string> names_;
    NameCounts ids_;
};

}  // namespace minamori
