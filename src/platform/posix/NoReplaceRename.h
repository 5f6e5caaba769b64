#pragma once

#include <string>

namespace minamori {

// Renames folder/from to folder/to (the core's spelling) without ever replacing an existing
// file or folder. Names must be plain names of that folder: no "/", no NUL, not "." or
// "..", not empty, at most 255 bytes, and encodable (FileNameCodec.h); any other name is
// refused with 75 before anything touches the disk. 58 when the target exists, 53 when the
// source is gone. from == to succeeds at once.
void renameWithoutReplacingIn(const std::u16string& folder, const std::u16string& from,
                              const std::u16string& to);

}  // namespace minamori
