#include "renaming/FileRefusal.h"

#include <utility>

namespace minamori {

FileRefusal FileRefusal::keptName(std::u16string from, KeptReason reason) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.kind = Kind::Kept;
    refusal.kept = reason;
    return refusal;
}

FileRefusal FileRefusal::refusedTarget(std::u16string from, std::u16string to,
                                       TargetRefusal reason) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.to = std::move(to);
    refusal.kind = Kind::TargetRefused;
    refusal.refused = reason;
    return refusal;
}

FileRefusal FileRefusal::failedRename(std::u16string from, std::u16string to, Kind kind,
                                      ErrorCode code) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.to = std::move(to);
    refusal.kind = kind;
    refusal.code = code;
    return refusal;
}

}  // namespace minamori
