/*
 * Turns a PlatformError into a Japanese message. describeFailure puts together what failed, the
 * path and the reason, taking the path through readableText and the reason from describeErrorCode;
 * both helpers can also be used alone. No state is kept between calls.
 */
#include "texts/ErrorText.h"

#include <string>

namespace minamori {
namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

}  // namespace

std::u16string readableText(std::u16string_view text) {
    constexpr char16_t kReplacement = u'\uFFFD';
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair is copied whole, and ++i steps over its low half, which would otherwise be
        // taken for a lone surrogate in the next round. The size check comes before text[i + 1],
        // so a high surrogate at the very end is not read past. For D800 D83D DE00 the first unit
        // is replaced and the pair after it kept.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            shown += c;
            shown += text[++i];
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c) || isControlCharacter(c)) {
            shown += kReplacement;
            continue;
        }
        shown += c;
    }
    return shown;
}

std::u16string describeErrorCode(ErrorCode code) {
    // There is no default case, so a value that matches no case leaves the switch and reaches the
    // numbered text below.
    switch (code) {
        case ErrorCode::FileNotFound:
            return u"ファイルが見つかりません";
        case ErrorCode::FileAlreadyExists:
            return u"同じ名前のファイルがすでにあります";
        case ErrorCode::LineTooLong:
            return u"1 行が長すぎます（64 KiB まで）";
        case ErrorCode::DiskFull:
            return u"ディスクの空き容量が足りません";
        case ErrorCode::DeviceUnavailable:
            return u"ドライブの準備ができていません";
        case ErrorCode::PermissionDenied:
            return u"アクセスが拒否されました";
        case ErrorCode::PathFileAccessError:
            return u"ファイルにアクセスできません";
        case ErrorCode::PathNotFound:
            return u"フォルダーが見つかりません";
    }
    // A code outside the list still tells the user its number.
    std::u16string text = u"エラーが発生しました（コード ";
    for (const char c : std::to_string(static_cast<int>(code))) {
        text += static_cast<char16_t>(c);
    }
    text += u"）";
    return text;
}

std::u16string describeFailure(std::u16string_view whatFailed, const PlatformError& error) {
    std::u16string text(whatFailed);
    // Without a path the colon is dropped too, leaving the failure followed directly by the
    // bracketed reason.
    if (!error.path().empty()) {
        text += u": ";
        text += readableText(error.path());
    }
    text += u"（";
    text += describeErrorCode(error.code());
    text += u"）";
    return text;
}

}  // namespace minamori
