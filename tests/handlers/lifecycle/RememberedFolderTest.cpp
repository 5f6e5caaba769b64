#include <string>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// 作業 in CP932, as the settings file holds it.
constexpr std::string_view kBaseCp932 = "\x8d\xec\x8b\xc6";

// A settings file whose path holds a NUL: the system's calls end a path at its first NUL, so
// such a path would open another folder than the one the window names. It names no folder,
// and the start is in BaseDir.
TEST(RememberedFolder, APathWithANulCharacterNamesNoFolder) {
    FormTestBed bed;
    bed.baseDir.createFolder("a");
    bed.baseDir.createFile("tel-oru.ini", bed.tmp.path() + "/" + std::string(kBaseCp932) +
                                              std::string("/a\0junk\r\n", 9));

    ASSERT_EQ(runStartup(bed.newForm()), StartupOutcome::ShowWindow);

    EXPECT_EQ(bed.form().Dir1.path(), bed.base());
    EXPECT_EQ(bed.form().File1.path(), bed.base());
    EXPECT_TRUE(bed.messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
