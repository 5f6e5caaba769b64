#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/TerminalProgress.h"
#include "platform/FileNameCodec.h"
#include "texts/Catalogue.h"

namespace minamori::cli {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(TerminalProgressTest, WritesNothingWhenStandardErrorIsNoTerminal) {
    std::ostringstream err;
    {
        TerminalProgress progress(err, /*enabled=*/false, {}, milliseconds(0));
        progress.setFolder(1, 2);
        progress.begin(WorkKind::Commit, 10);
        progress.advance(5);
        progress.end();
    }
    EXPECT_EQ(err.str(), "");
}

TEST(TerminalProgressTest, WritesNothingBeforeItsDelay) {
    std::ostringstream err;
    {
        TerminalProgress progress(err, /*enabled=*/true, {}, hours(1));
        progress.begin(WorkKind::Commit, 10);
        progress.advance(5);
    }
    EXPECT_EQ(err.str(), "");
}

TEST(TerminalProgressTest, DrawsOneLineInPlaceAndTakesItAwayAtTheEnd) {
    std::ostringstream err;
    {
        TerminalProgress progress(err, /*enabled=*/true, {}, milliseconds(0), milliseconds(0));
        progress.setFolder(2, 3);
        progress.begin(WorkKind::Commit, 100000);
        progress.advance(59564);
    }
    // The numbers as every count of the program is written (NumberText.h).
    const std::string line =
        "\r\x1b[K[2/3] " + toUtf8(progressText(JournalKind::Commit, false)) + " 59,564 / 100,000";
    EXPECT_NE(err.str().find(line), std::string::npos) << err.str();
    EXPECT_TRUE(err.str().ends_with("\r\x1b[K")) << "the line is taken away";
    EXPECT_EQ(err.str().find('\n'), std::string::npos) << "never a line of its own";
}

TEST(TerminalProgressTest, AStopRequestStopsTheWork) {
    std::ostringstream err;
    bool stop = false;
    TerminalProgress progress(err, /*enabled=*/false, [&stop] { return stop; });
    progress.begin(WorkKind::Commit, 10);
    // Output is disabled here, yet the callback must still be asked. It captures stop by reference
    // and so sees the change made between the two calls.
    EXPECT_FALSE(progress.advance(1));
    stop = true;
    EXPECT_TRUE(progress.advance(2));
}

}  // namespace
}  // namespace minamori::cli
