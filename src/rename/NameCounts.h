#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace minamori {

// How many of the provisional names hold each text, kept up to date as names change, so that
// a collision is found with one look-up instead of a scan of all names.
class NameCounts {
public:
    // Counts names[0..last], the entry one past the last file ("") included.
    NameCounts(const std::vector<std::u16string>& names, std::size_t last);

    int count(const std::u16string& name) const;

    // One name changed from before to after.
    void replace(const std::u16string& before, const std::u16string& after);

private:
    std::unordered_map<std::u16string, int> counts_;
};

}  // namespace minamori
