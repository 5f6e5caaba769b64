#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rules/Journal.h"

// The texts of minamori-cli, the command line over the same lists. File names and paths are
// put in by the callers as they show them; the reasons come from the catalogue (Catalogue.h),
// so that the command line words a failure as the window does.
namespace minamori::cli {

// --help: the head, one line for each option (its text below), the tail.
extern const char16_t kUsageHeadText[];
extern const char16_t kUsageTailText[];
extern const char16_t kListOptionHelp[];
extern const char16_t kReplaceOptionHelp[];
extern const char16_t kRecursiveOptionHelp[];
extern const char16_t kFormatOptionHelp[];
extern const char16_t kDryRunOptionHelp[];
extern const char16_t kListsOptionHelp[];
extern const char16_t kYesOptionHelp[];
extern const char16_t kQuietOptionHelp[];
extern const char16_t kNullOptionHelp[];
extern const char16_t kJobsOptionHelp[];
// Under every usage error.
extern const char16_t kSeeHelpText[];

// Usage errors.
std::u16string unknownCommandText(std::u16string_view command);
std::u16string unknownOptionText(std::u16string_view option);
std::u16string optionNeedsValueText(std::u16string_view option);
std::u16string optionNotForCommandText(std::u16string_view option, std::u16string_view command);
std::u16string listNumberOutOfRangeText(std::u16string_view given);
std::u16string unknownFormatText(std::u16string_view given);
std::u16string doubledOptionText(std::u16string_view option);
extern const char16_t kListAndReplaceText[];
extern const char16_t kNoCommandText[];
extern const char16_t kNoFolderText[];
extern const char16_t kOneFolderForUndoText[];
extern const char16_t kUndoNeedsTerminalText[];

// Inputs that cannot be read, and work that is refused.
std::u16string folderUnreadableText(std::u16string_view folder, std::u16string_view reason);
std::u16string windowRunsText(JournalKind kind);
std::u16string commandLineRunsText(JournalKind kind, std::u16string_view listsFolder);
std::u16string lockUnavailableText(std::u16string_view reason);

// A folder whose files keep their names: a new name that no file can bear, or the folder was
// moved or replaced since it was read.
std::u16string folderLeftForRefusalText(std::u16string_view folder);
std::u16string folderReplacedText(std::u16string_view folder);

// `lists`: one line per list.
std::u16string listLineText(int number, std::u16string_view title, std::size_t patternLines);
std::u16string missingListLineText(int number);

// The summaries under the text output.
std::u16string previewSummaryText(std::size_t files, std::size_t folders, std::size_t refused);
std::u16string renameSummaryText(std::size_t files, std::size_t folders, std::size_t refused);
std::u16string undoSummaryText(std::size_t files, std::size_t refused);
std::u16string nothingToUndoText(std::u16string_view folder);
// A job cut short waits for undo or resume: rename refuses, and so does resume with no such job.
std::u16string jobWaitsText(std::u16string_view folder);
std::u16string nothingToResumeText(std::u16string_view folder);
// --jobs takes a count of threads from 1 on.
std::u16string jobCountText(std::u16string_view given);
extern const char16_t kUndoDeclinedText[];
// After the undo's question (Catalogue.h: undoQuestionText).
extern const char16_t kYesNoPrompt[];

}  // namespace minamori::cli
