#pragma once

#include <vector>

#include "form/UserMessages.h"

namespace minamori::bench {

// Keeps what the program would tell the user: a benchmark whose run told anything did not
// do the job it times.
class SilentMessages : public UserMessages {
public:
    void tell(const Notice& notice) override { told.push_back(notice); }

    std::vector<Notice> told;
};

}  // namespace minamori::bench
