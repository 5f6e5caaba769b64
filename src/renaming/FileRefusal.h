#pragma once

#include <string>

#include "platform/PlatformError.h"
#include "texts/Notice.h"

namespace minamori {

// A file that keeps its name, and why: the rule's new name is of no use, the commit would
// refuse it, or its rename failed.
struct FileRefusal {
    std::u16string from;
    std::u16string to;  // empty when the file keeps its name before any target was settled
    enum class Kind { Kept, TargetRefused, Failed, NotAFile, Skipped } kind = Kind::Kept;
    KeptReason kept = KeptReason::EmptyName;
    TargetRefusal refused = TargetRefusal::Empty;
    ErrorCode code = ErrorCode::PathFileAccessError;

    static FileRefusal keptName(std::u16string from, KeptReason reason);
    static FileRefusal refusedTarget(std::u16string from, std::u16string to, TargetRefusal reason);
    static FileRefusal failedRename(std::u16string from, std::u16string to, Kind kind,
                                    ErrorCode code);

    friend bool operator==(const FileRefusal&, const FileRefusal&) = default;
};

}  // namespace minamori
