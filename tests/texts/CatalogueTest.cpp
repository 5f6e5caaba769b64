#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "texts/Catalogue.h"

namespace minamori {
namespace {

// A failure without a path: what could not be done, then the reason.
std::u16string failureText(FailedStep step, ErrorCode code) {
    return messageText(StepFailed{step, code, u""});
}

TEST(Catalogue, EachFailedStepSaysWhatCouldNotBeDone) {
    const struct {
        FailedStep step;
        std::u16string_view text;
    } kCases[] = {
        {FailedStep::SaveList, u"削除リストを保存できませんでした"},
        {FailedStep::LoadList, u"削除リストを読み込めませんでした"},
        {FailedStep::SaveHistory, u"変更履歴を保存できませんでした"},
        {FailedStep::ReadFolderAgain, u"フォルダーを読み直せません"},
        {FailedStep::StartReadWorkingFolder, u"作業フォルダーを読み取れないため起動できません"},
        {FailedStep::StartReadSettings, u"設定ファイルを読み込めないため起動できません"},
        {FailedStep::StartCreateSettings, u"設定ファイルを作成できないため起動できません"},
        {FailedStep::StartChooseDrive, u"ドライブを選べないため起動できません"},
        {FailedStep::StartOpenFolder, u"フォルダーを開けないため起動できません"},
        {FailedStep::StartCheckOtherInstance,
         u"ほかに起動中かどうかを確かめられないため起動できません"},
        {FailedStep::StartLoadList, u"削除リストを読み込めないため起動できません"},
        {FailedStep::RememberShownFolder, u"表示中のフォルダーを設定ファイルに保存できません"},
        {FailedStep::FinishAction, u"処理を最後まで行えませんでした"},
        {FailedStep::WriteJournal,
         u"変更の記録を書き込めないため、どのファイルの名前も変更しませんでした"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(failureText(c.step, ErrorCode::DiskFull),
                  std::u16string(c.text) + u"（ディスクの空き容量が足りません）")
            << static_cast<int>(c.step);
    }
}

TEST(Catalogue, EachErrorCodeHasItsReasonAndAnUnknownOneShowsItsNumber) {
    const struct {
        ErrorCode code;
        std::u16string_view reason;
    } kCases[] = {
        {ErrorCode::FileNotFound, u"ファイルが見つかりません"},
        {ErrorCode::FileAlreadyExists, u"同じ名前のファイルがすでにあります"},
        {ErrorCode::DiskFull, u"ディスクの空き容量が足りません"},
        {ErrorCode::DeviceUnavailable, u"ドライブの準備ができていません"},
        {ErrorCode::PermissionDenied, u"アクセスが拒否されました"},
        {ErrorCode::PathFileAccessError, u"ファイルにアクセスできません"},
        {ErrorCode::PathNotFound, u"フォルダーが見つかりません"},
        {ErrorCode::LineTooLong, u"1 行が長すぎます（64 KiB まで）"},
        {static_cast<ErrorCode>(999), u"エラーが発生しました（コード 999）"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(failureText(FailedStep::SaveList, c.code),
                  u"削除リストを保存できませんでした（" + std::u16string(c.reason) + u"）")
            << static_cast<int>(c.code);
    }
}

TEST(Catalogue, FailureNamesWhatFailedThePathAndTheReason) {
    EXPECT_EQ(
        messageText(StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, u"/home/a/sakujo01.txt"}),
        u"削除リストを保存できませんでした: /home/a/sakujo01.txt"
        u"（ディスクの空き容量が足りません）");
    EXPECT_EQ(
        messageText(stepFailed(FailedStep::StartCheckOtherInstance,
                               PlatformError(ErrorCode::PermissionDenied, u"", "lock"))),
        u"ほかに起動中かどうかを確かめられないため起動できません（アクセスが拒否されました）");
}

TEST(Catalogue, PathIsShownWithoutBrokenCharacters) {
    const struct {
        const char* name;
        std::u16string path;
        std::u16string shown;
    } kCases[] = {
        {"non-UTF-8 byte", u"/a/\xDC81x", u"/a/\uFFFDx"},
        {"line feed in a name", u"/a/b\nc", u"/a/b\uFFFDc"},
        {"lone high surrogate at the end", u"/a/\xD83D", u"/a/\uFFFD"},
        {"surrogate pair kept", u"/a/\U0001F600", u"/a/\U0001F600"},
        {"Japanese kept", u"/写真/ファイル", u"/写真/ファイル"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(messageText(StepFailed{FailedStep::LoadList, ErrorCode::FileNotFound, c.path}),
                  u"削除リストを読み込めませんでした: " + c.shown + u"（ファイルが見つかりません）")
            << c.name;
    }
}

TEST(Catalogue, RefusedTargetsAreListedWithTheReasonOfEach) {
    const struct {
        TargetRefusal reason;
        std::u16string_view text;
    } kCases[] = {
        {TargetRefusal::Empty, u"新しい名前が空です"},
        {TargetRefusal::HoldsSlash, u"「/」は名前に使えません"},
        {TargetRefusal::HoldsNul, u"NUL 文字は名前に使えません"},
        {TargetRefusal::DotName, u"「.」と「..」は名前に使えません"},
        {TargetRefusal::NoByteForm, u"ファイル名にできない文字が含まれています"},
        {TargetRefusal::LongerThan255, u"名前が長すぎます（255 バイトまで）"},
    };
    TargetsRefused refused;
    std::u16string expected =
        u"次の新しい名前は使えないため、どのファイルの名前も変更しませんでした:";
    for (const auto& c : kCases) {
        refused.files.push_back({u"a.txt", u"b", c.reason});
        expected += u"\na.txt → b（" + std::u16string(c.text) + u"）";
    }
    EXPECT_EQ(messageText(refused), expected);
}

TEST(Catalogue, FailedRenamesAreListedWithTheReasonOfEachCode) {
    const RenamesFailed failed{{
        {u"a.txt", u".hidden", ErrorCode::FileAlreadyExists},
        {u"c.txt", u"C.txt", ErrorCode::PermissionDenied},
        {u"d.txt", u"e.txt", ErrorCode::PermissionDenied, true},
    }};
    EXPECT_EQ(
        messageText(failed),
        u"次のファイルは名前を変更できませんでした:"
        u"\na.txt → .hidden（同じ名前のファイルがすでにあります）"
        u"\nc.txt → C.txt（アクセスが拒否されました）"
        u"\nd.txt → e.txt（ファイルではなくなっています（フォルダーなどに置き換えられました））");
}

RenamesFailed failedRenames(int count) {
    RenamesFailed failed;
    for (int i = 0; i < count; ++i) {
        const auto letter = static_cast<char16_t>(u'a' + i);
        failed.files.push_back(
            {std::u16string(1, letter), std::u16string(1, letter) + u"2", ErrorCode::FileNotFound});
    }
    return failed;
}

TEST(Catalogue, AReportListsTwentyFilesAndCountsTheRest) {
    const std::u16string twenty = messageText(failedRenames(20));
    EXPECT_EQ(std::count(twenty.begin(), twenty.end(), u'\n'), 20);
    EXPECT_EQ(twenty.find(u"ほか"), std::u16string::npos);

    const std::u16string many = messageText(failedRenames(25));
    EXPECT_EQ(std::count(many.begin(), many.end(), u'\n'), 21);
    EXPECT_NE(many.find(u"\nt → t2（ファイルが見つかりません）\nほか 5 個"), std::u16string::npos);
    EXPECT_EQ(many.substr(many.size() - 6), u"ほか 5 個");

    TargetsRefused refused;
    for (int i = 0; i < 21; ++i) {
        refused.files.push_back({u"x", u"", TargetRefusal::Empty});
    }
    const std::u16string twentyOne = messageText(refused);
    EXPECT_EQ(std::count(twentyOne.begin(), twentyOne.end(), u'\n'), 21);
    EXPECT_EQ(twentyOne.substr(twentyOne.size() - 6), u"ほか 1 個");
}

TEST(Catalogue, AReportShowsUnreadableCharactersOfANameAsReplacementCharacters) {
    const RenamesFailed broken{{
        {u"a\nb", std::u16string(u"c\0d", 3), ErrorCode::PermissionDenied},
        {u"raw\xDC81", u"pair\xD83D\xDE00", ErrorCode::PermissionDenied},
    }};
    EXPECT_EQ(messageText(broken),
              u"次のファイルは名前を変更できませんでした:"
              u"\na\uFFFDb → c\uFFFDd（アクセスが拒否されました）"
              u"\nraw\uFFFD → pair\xD83D\xDE00（アクセスが拒否されました）");
}

TEST(Catalogue, KeptNamesAreCountedByReason) {
    EXPECT_EQ(messageText(NamesKept{.empty = 1}),
              u"1 個のファイルは今の名前のままにします:\n新しい名前が空になる: 1 個");
    EXPECT_EQ(messageText(NamesKept{.hidden = 12}),
              u"12 個のファイルは今の名前のままにします:\n"
              u"新しい名前が「.」で始まり、隠しファイルになって見えなくなる: 12 個");
    EXPECT_EQ(messageText(NamesKept{.empty = 2, .hidden = 3}),
              u"5 個のファイルは今の名前のままにします:\n新しい名前が空になる: 2 個\n"
              u"新しい名前が「.」で始まり、隠しファイルになって見えなくなる: 3 個");
    EXPECT_EQ(messageText(NamesKept{.empty = 1, .ownFiles = 2}),
              u"3 個のファイルは今の名前のままにします:\n新しい名前が空になる: 1 個\n"
              u"このプログラムが作業フォルダーで使うファイル（削除リスト、設定ファイル）の名前が"
              u"変わる: 2 個");
}

TEST(Catalogue, TheOtherNoticesHaveTheirFixedWording) {
    EXPECT_EQ(messageText(NumberingGaveUp{}), u"error発生");
    EXPECT_EQ(messageText(FolderReplaced{u"/home/a/写真\n"}),
              u"仮変更の後でフォルダーが移動されたか別のフォルダーに置き換えられたため、"
              u"どのファイルの名前も変更しませんでした: /home/a/写真\uFFFD"
              u"\nフォルダーを読み直しました。もう一度仮変更してください。");
    EXPECT_EQ(messageText(UnexpectedError{"bad_alloc 置き場"}),
              u"予期しないエラーが発生しました（bad_alloc 置き場）");
}

TEST(Catalogue, TheUndoAndRecoveryNoticesSayWhatWasDone) {
    const struct {
        const char* label;
        Notice notice;
        std::u16string_view text;
    } kCases[] = {
        {"commit stopped", WorkCancelled{JournalKind::Commit, 8, 12},
         u"本決定を途中で止めました。12 個のうち 8 "
         u"個まで処理し、残りのファイルは今の名前のままです。"},
        {"undo stopped", WorkCancelled{JournalKind::Undo, 1, 4},
         u"元に戻す処理を途中で止めました。4 個のうち 1 "
         u"個まで処理し、残りのファイルは今の名前のままです。"},
        {"undo skipped files",
         UndoSkipped{{{u"B.txt", u"b.txt", ErrorCode::FileNotFound},
                      {u"C.txt", u"c\n.txt", ErrorCode::FileAlreadyExists}}},
         u"次のファイルは本決定の後に変更されたため、元に戻しませんでした:"
         u"\nB.txt → b.txt（ファイルが見つかりません）"
         u"\nC.txt → c\uFFFD.txt（同じ名前のファイルがすでにあります）"},
        {"nothing left", NothingLeftToUndo{},
         u"本決定で名前を変えたファイルは、どれも今はその名前ではないため、元に戻すものがありません"
         u"。"},
        {"recovery postponed", RecoveryPostponed{u"/mnt/usb/写真", ErrorCode::DeviceUnavailable},
         u"前回の処理は最後まで終わりませんでしたが、そのフォルダーを今は読めません: "
         u"/mnt/usb/写真（ドライブの準備ができていません）\n次の起動のときにもう一度尋ねます。"},
        {"recovery done", RecoveryDone{RecoveryChoice::Finish, 10, 2, 0, false, {}},
         u"新しい名前のファイルは 10 個、元の名前のファイルは 2 個です。"},
        {"recovery stopped with a lost file and a failure",
         RecoveryDone{RecoveryChoice::Rollback,
                      3,
                      8,
                      1,
                      true,
                      {{u"x.txt", u"a.txt", ErrorCode::FileAlreadyExists}}},
         u"途中で止めました。新しい名前のファイルは 3 個、元の名前のファイルは 8 個です。"
         u"\n1 個のファイルは、どちらの名前でも見つかりませんでした。"
         u"\n次のファイルは名前を変更できませんでした:\nx.txt → "
         u"a.txt（同じ名前のファイルがすでにあります）"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(messageText(c.notice), c.text) << c.label;
    }
}

TEST(Catalogue, TheUndoAndRecoveryQuestionsNameTheirCounts) {
    EXPECT_EQ(undoQuestionText(2),
              u"最後の本決定を元に戻し、2 個のファイルを元の名前に戻しますか？");
    EXPECT_EQ(recoveryQuestionText(JournalKind::Commit, u"/home/a/写真\n", 12, 5),
              u"前回の本決定は最後まで終わりませんでした。\nフォルダー: /home/a/写真\uFFFD\n"
              u"12 個のうち 5 個のファイルが新しい名前になっています。\n\n"
              u"残りも変更しますか、変更した分を元に戻しますか、このままにしますか？");
    EXPECT_EQ(std::u16string(kUndoMenuCaption), u"最後の本決定を元に戻す");
}

// Numbers of files read best grouped once they are long: from 10,000 on, by three digits.
TEST(Catalogue, NumbersOfFilesAreGroupedFromTenThousandOn) {
    const struct {
        std::size_t done;
        std::size_t total;
        std::u16string text;
    } kCases[] = {
        {0, 12, u"0 / 12 個"},
        {9999, 9999, u"9999 / 9999 個"},
        {10000, 100000, u"10,000 / 100,000 個"},
        {999999, 1234567, u"999,999 / 1,234,567 個"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(progressCountText(c.done, c.total), c.text);
    }
    EXPECT_NE(undoQuestionText(100000).find(u"100,000 個のファイル"), std::u16string::npos);
}

TEST(Catalogue, TheDisabledUndoSaysWhereTheUndoActs) {
    EXPECT_EQ(undoUnavailableText(u""), u"元に戻せる本決定はありません。");
    const std::u16string other = undoUnavailableText(u"/home/a/写真");
    EXPECT_NE(other.find(u"/home/a/写真"), std::u16string::npos);
    EXPECT_NE(other.find(u"そのフォルダーを開くと元に戻せます"), std::u16string::npos);
}

TEST(Catalogue, AnEscapedExceptionIsToldByItsKind) {
    const PlatformError platformError(ErrorCode::DeviceUnavailable, u"/mnt/cd", "not ready");
    EXPECT_EQ(messageText(noticeOfEscapedException(platformError)),
              u"処理を最後まで行えませんでした: /mnt/cd（ドライブの準備ができていません）");
    EXPECT_EQ(messageText(noticeOfEscapedException(std::logic_error("broken"))),
              u"予期しないエラーが発生しました（broken）");
}

}  // namespace
}  // namespace minamori
