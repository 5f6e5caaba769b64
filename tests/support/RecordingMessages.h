#pragma once

#include <string>
#include <vector>

#include "form/UserMessages.h"

namespace minamori::testing {

// Keeps every message told to the user, in order.
class RecordingMessages : public UserMessages {
public:
    void tell(std::u16string_view text) override { told.emplace_back(text); }

    std::vector<std::u16string> told;
};

}  // namespace minamori::testing
