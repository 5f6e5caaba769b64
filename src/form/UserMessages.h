#pragma once

#include "texts/Notice.h"

namespace minamori {

// Where the core tells the user something (a save that failed, refused rename targets, a
// numbering that gave up), as a notice: what happened, to which files, with which code. The
// Qt window words each notice with the catalogue and shows it in a message box; tests record
// the notices.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void tell(const Notice& notice) = 0;
};

}  // namespace minamori
