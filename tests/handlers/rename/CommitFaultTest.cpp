#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;

using Names = std::vector<std::u16string>;

enum class Failure {
    Refused,            // the rename did not happen
    ReportedAfterDone,  // it happened, and still reported a failure (a network volume can)
};

std::u16string twoDigitName(char16_t letter, int i) {
    return {letter,
            static_cast<char16_t>(u'0' + i / 10),
            static_cast<char16_t>(u'0' + i % 10),
            u'.',
            u't',
            u'x',
            u't'};
}

// Twelve files f00.txt .. f11.txt. The even ones get fresh names g00.txt, g02.txt, ...; each
// odd one takes the name that the file before it gives up, so that one failure leaves the
// next file's target taken.
constexpr int kFileCount = 12;

Names fileNames() {
    Names names;
    for (int i = 0; i < kFileCount; ++i) {
        names.push_back(twoDigitName(u'f', i));
    }
    return names;
}

Names targetNames() {
    Names targets;
    for (int i = 0; i < kFileCount; ++i) {
        targets.push_back(i % 2 == 0 ? twoDigitName(u'g', i) : twoDigitName(u'f', i - 1));
    }
    return targets;
}

// The files (old name, new name) that the notices told name as not renamed.
std::set<std::pair<std::u16string, std::u16string>> reportedRenames(const testing::Notices& told) {
    std::set<std::pair<std::u16string, std::u16string>> reported;
    for (const Notice& notice : told) {
        if (const auto* failed = std::get_if<RenamesFailed>(&notice)) {
            for (const FailedRename& file : failed->files) {
                reported.emplace(file.from, file.to);
            }
        }
    }
    return reported;
}

// Commits the chain of names with the renames of the failing files failing, and checks that
// nothing was lost: every file is there exactly once, under its old or its new name, with
// its content; every file that did not end under its new name, and every file whose rename
// reported a failure, is named to the user; the file list shows the disk.
void commitAndCheck(const std::set<std::u16string>& failing, Failure how) {
    FormTestBed bed;
    // The renames of the failing files fail, all others go through.
    testing::FaultPlatform& platform = bed.platform;
    for (const auto& name : failing) {
        platform.add({.operation = testing::Operation::Rename,
                      .name = name,
                      .code = ErrorCode::DeviceUnavailable,
                      .afterDone = how == Failure::ReportedAfterDone});
    }
    const Names files = fileNames();
    const Names targets = targetNames();
    Form1& form = bed.open(files);
    form.NewNames = targets;
    form.NewNames.emplace_back();
    form.PendingRename = 1;

    onCommand2Click(form);

    const Names onDisk = bed.namesOnDisk();
    ASSERT_EQ(onDisk.size(), files.size());
    std::map<std::string, std::u16string> nameByContent;
    for (const auto& name : onDisk) {
        ASSERT_TRUE(nameByContent.emplace(bed.contentOf(name), name).second)
            << "two files hold " << bed.contentOf(name);
    }
    const auto reported = reportedRenames(bed.messages.told);
    bool anyFailure = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(encodeFileName(files[i]));
        const auto found = nameByContent.find(encodeFileName(files[i]));
        ASSERT_NE(found, nameByContent.end()) << "the file is lost";
        const std::u16string& now = found->second;
        EXPECT_TRUE(now == files[i] || now == targets[i]) << encodeFileName(now);
        const bool expectReport = now != targets[i] || failing.contains(files[i]);
        EXPECT_EQ(reported.contains({files[i], targets[i]}), expectReport);
        anyFailure = anyFailure || expectReport;
    }
    EXPECT_EQ(bed.messages.told.size(), anyFailure ? 1U : 0U);
    Names shown = form.File1.items();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, onDisk);
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.Text1.text(), u"");
}

TEST(CommitFault, ARenameFailingAtAnyPositionLosesNoFile) {
    for (const Failure how : {Failure::Refused, Failure::ReportedAfterDone}) {
        for (const auto& file : fileNames()) {
            SCOPED_TRACE(encodeFileName(file) +
                         (how == Failure::Refused ? " refused" : " reported after done"));
            commitAndCheck({file}, how);
        }
    }
}

TEST(CommitFault, TwoRenamesFailingAtAnyPositionsLoseNoFile) {
    const Names files = fileNames();
    for (std::size_t first = 0; first < files.size(); ++first) {
        for (std::size_t second = first + 1; second < files.size(); ++second) {
            SCOPED_TRACE(encodeFileName(files[first]) + " and " + encodeFileName(files[second]));
            commitAndCheck({files[first], files[second]}, Failure::Refused);
        }
    }
}

// Another program changes the folder between the provisional renaming and the commit.
TEST(CommitFault, WhatAnotherProgramDidSinceTheProvisionalRenamingSurvives) {
    using Files = std::map<std::u16string, std::string>;  // name -> content
    const Files kUntouched = {{u"b.txt", "【A】b.txt"}, {u"c.txt", "【A】c.txt"}};
    const auto with = [&](Files more) {
        more.insert(kUntouched.begin(), kUntouched.end());
        return more;
    };
    const struct {
        const char* label;
        std::function<void(const testing::TreeFolder&)> interfere;
        ErrorCode reported;
        Files files;       // afterwards
        Names subfolders;  // afterwards
    } kCases[] = {
        {"a file made under the target name",
         [](const auto& dir) { dir.createFile("files/a.txt", "other"); },
         ErrorCode::FileAlreadyExists,
         with({{u"a.txt", "other"}, {u"【A】a.txt", "【A】a.txt"}}),
         {}},
        {"a folder made under the target name",
         [](const auto& dir) { dir.createFolder("files/a.txt"); }, ErrorCode::FileAlreadyExists,
         with({{u"【A】a.txt", "【A】a.txt"}}), Names{u"a.txt"}},
        {"the file deleted",
         [](const auto& dir) { std::filesystem::remove(dir.pathOf("files/【A】a.txt")); },
         ErrorCode::FileNotFound,
         with({}),
         {}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open({u"【A】a.txt", u"【A】b.txt", u"【A】c.txt"});
        testing::useHeadMode(form, {u"【A】"}, u"");
        onCommand1Click(form);
        ASSERT_EQ(testing::provisionalNames(form), (Names{u"a.txt", u"b.txt", u"c.txt"}));
        row.interfere(bed.baseDir);

        onCommand2Click(form);

        Names files;
        for (const auto& [name, content] : row.files) {
            EXPECT_EQ(bed.contentOf(name), content);
            files.push_back(name);
        }
        Names all = files;
        all.insert(all.end(), row.subfolders.begin(), row.subfolders.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(bed.namesOnDisk(), all);
        EXPECT_EQ(bed.messages.told,
                  (testing::Notices{RenamesFailed{{{u"【A】a.txt", u"a.txt", row.reported}}}}));
        Names shown = form.File1.items();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, files);
    }
}

}  // namespace
}  // namespace minamori
