#pragma once

#include <string_view>

namespace minamori {

// Where the core tells the user something (a save that failed, refused rename targets,
// "error発生"). The Qt window shows each text in a message box; tests record them.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void tell(std::u16string_view text) = 0;
};

}  // namespace minamori
