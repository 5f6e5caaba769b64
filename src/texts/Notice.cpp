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

}  // namespace minamori
