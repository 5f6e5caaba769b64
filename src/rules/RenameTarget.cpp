#include "rules/RenameTarget.h"

#include "platform/FileNameCodec.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

std::optional<TargetRefusal> whyTargetIsRefused(std::u16string_view target) {
    if (target.empty()) {
        return TargetRefusal::Empty;
    }
    if (target.find(u'/') != std::u16string_view::npos) {
        return TargetRefusal::HoldsSlash;
    }
    if (target.find(u'\0') != std::u16string_view::npos) {
        return TargetRefusal::HoldsNul;
    }
    if (target == u"." || target == u"..") {
        return TargetRefusal::DotName;
    }
    if (!isEncodableFileName(target)) {
        return TargetRefusal::NoByteForm;
    }
    if (encodedFileNameSize(target) > kMaxNameBytes) {
        return TargetRefusal::LongerThan255;
    }
    return std::nullopt;
}

}  // namespace minamori
