/*
 * Builds the notices for failed steps, escaped exceptions and finished reports.
 */
#include "texts/Notice.h"

namespace minamori {

StepFailed stepFailed(FailedStep step, const PlatformError& error) {
    return {.step = step, .code = error.code(), .path = error.path()};
}

Notice noticeOfEscapedException(const std::exception& error) {
    if (const auto* platformError = dynamic_cast<const PlatformError*>(&error)) {
        return stepFailed(FailedStep::FinishAction, *platformError);
    }
    return UnexpectedError{error.what()};
}

std::optional<Notice> reportNotice(std::vector<ReportPart> parts) {
    if (parts.empty()) {
        return std::nullopt;
    }
    if (parts.size() == 1) {
        // Each type a ReportPart can hold is also an alternative of Notice, so the visited part
        // converts directly. It is moved out of the local vector.
        return std::visit([](auto& part) { return Notice(std::move(part)); }, parts[0]);
    }
    return WorkReport{std::move(parts)};
}

}  // namespace minamori
