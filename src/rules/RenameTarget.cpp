#include "rules/RenameTarget.h"

#include "platform/FileNameCodec.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

std::optional<std::u16string> whyTargetIsRefused(std::u16string_view target) {
    if (target.empty()) {
        return u"新しい名前が空です";
    }
    if (target.find(u'/') != std::u16string_view::npos) {
        return u"「/」は名前に使えません";
    }
    if (target.find(u'\0') != std::u16string_view::npos) {
        return u"NUL 文字は名前に使えません";
    }
    if (target == u"." || target == u"..") {
        return u"「.」と「..」は名前に使えません";
    }
    if (!isEncodableFileName(target)) {
        return u"ファイル名にできない文字が含まれています";
    }
    if (encodeFileName(target).size() > kMaxNameBytes) {
        return u"名前が長すぎます（255 バイトまで）";
    }
    return std::nullopt;
}

}  // namespace minamori
