#pragma once

#include <string>

#include "platform/Platform.h"

namespace minamori::testing {

// Renames folder/from to folder/to through a fresh hold of the folder that the path names now
// (Platform::holdFolder, then HeldFolder::renameFileVia), for tests that rename by path: a
// step of a crash done by hand, a file renamed by another program. Never replaces an existing
// file or folder. Throws PlatformError: 75 for a name that is not a plain name of one folder
// (checked before anything touches the disk), 58 when the target exists (on the target's
// path), 53 when the source is gone, 75 when it is no plain file or link to one; the folder's
// own failures as holdFolder gives them. from == to succeeds at once. A change of letter case
// only, on a volume that takes both spellings for one name, passes through hopName when it is
// given.
void renameByPath(Platform& platform, const std::u16string& folder, const std::u16string& from,
                  const std::u16string& to, const std::u16string& hopName = {});

}  // namespace minamori::testing
