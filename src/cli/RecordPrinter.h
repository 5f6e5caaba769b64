#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "rules/Journal.h"

namespace minamori::cli {

// How the records of standard output are written, one printer for each format; each record
// ends with a line end, or with NUL under --null. --quiet prints nothing.
class RecordPrinter {
public:
    virtual ~RecordPrinter() = default;

    // The changed files of one folder.
    virtual std::string changes(const std::u16string& folder,
                                const std::vector<RenamePair>& changes) = 0;
    // The summary after the changes (a message for people).
    virtual std::string summary(std::u16string_view text) = 0;
    // A line for people (those of `lists`).
    virtual std::string line(std::string_view text) = 0;
};

// The printer of the format; format is Text for the commands without --format.
std::unique_ptr<RecordPrinter> printerFor(OutputFormat format, bool quiet, bool nullEnded);

}  // namespace minamori::cli
