#pragma once

#include <string>

#include "platform/PlatformError.h"

namespace minamori {

// A failure in the user's words (Japanese): what went wrong with which path, and why.
// Example: "ファイルに書き込めません: /home/a/sakujo01.txt（ディスクの空き容量が足りません）".
std::u16string describeFailure(std::u16string_view whatFailed, const PlatformError& error);

// The reason alone, by code ("ファイルが見つかりません", ...).
std::u16string describeErrorCode(ErrorCode code);

}  // namespace minamori
