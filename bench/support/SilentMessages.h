#pragma once

#include <string>
#include <vector>

#include "form/UserMessages.h"

namespace minamori::bench {

// Keeps what the program would tell the user: a benchmark whose run told anything did not
// do the job it times.
class SilentMessages : public UserMessages {
public:
    void tell(std::u16string_view text) override { told.emplace_back(text); }

    std::vector<std::u16string> told;
};

}  // namespace minamori::bench
