#pragma once

#include <string>

#include "platform/PlatformError.h"

namespace minamori {

// A failure in the user's words (Japanese): what went wrong with which path, and why.
// Example: "ファイルに書き込めません: /home/a/sakujo01.txt（ディスクの空き容量が足りません）".
std::u16string describeFailure(std::u16string_view whatFailed, const PlatformError& error);

// A name or path as the user should read it in a message: file names that are not UTF-8 reach
// the core as lone surrogates, and a name may hold control characters (a line feed, say); both
// would garble a message box, so each becomes the replacement character U+FFFD.
std::u16string readableText(std::u16string_view text);

// The reason alone, by code ("ファイルが見つかりません", ...).
std::u16string describeErrorCode(ErrorCode code);

}  // namespace minamori
