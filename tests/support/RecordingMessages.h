#pragma once

#include <ostream>
#include <vector>

#include "form/UserMessages.h"
#include "platform/FileNameCodec.h"
#include "texts/Catalogue.h"

namespace minamori {

// A notice in a failed expectation shows as the user would read it.
inline void printNotice(const Notice& notice, std::ostream* out) {
    *out << toUtf8(messageText(notice));
}
inline void PrintTo(const StepFailed& notice, std::ostream* out) {
    printNotice(notice, out);
}
inline void PrintTo(const TargetsRefused& notice, std::ostream* out) {
    printNotice(notice, out);
}
inline void PrintTo(const RenamesFailed& notice, std::ostream* out) {
    printNotice(notice, out);
}
inline void PrintTo(const FolderReplaced& notice, std::ostream* out) {
    printNotice(notice, out);
}
inline void PrintTo(const NumberingGaveUp& notice, std::ostream* out) {
    printNotice(notice, out);
}
inline void PrintTo(const UnexpectedError& notice, std::ostream* out) {
    printNotice(notice, out);
}

namespace testing {

using Notices = std::vector<Notice>;

// Keeps every notice told to the user, in order.
class RecordingMessages : public UserMessages {
public:
    void tell(const Notice& notice) override { told.push_back(notice); }

    Notices told;
};

}  // namespace testing
}  // namespace minamori
