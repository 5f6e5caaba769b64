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
    // The empty path drops the colon and path, so the reason in full-width brackets directly
    // follows the step's words.
    return messageText(StepFailed{step, code, u""});
}

// The error code stays DiskFull throughout, so the rows differ only by step. The advice has two
// halves: the cause gives the first (free some disk space) and the step gives the second, which is
// to try again, to start the program again, or to open the folder again.
TEST(Catalogue, EachFailedStepSaysWhatCouldNotBeDoneAndWhatToDoNext) {
    constexpr std::u16string_view kRetry =
        u"\nディスクの空き容量を増やしてから、もう一度お試しください。";
    constexpr std::u16string_view kRestart =
        u"\nディスクの空き容量を増やしてから、起動し直してください。";
    // The expected message is text, then the bracketed reason, then next; an empty next means that
    // the message ends at the closing bracket.
    const struct {
        FailedStep step;
        std::u16string_view text;
        std::u16string_view next;
    } kCases[] = {
        {FailedStep::SaveList, u"削除リストを保存できませんでした", kRetry},
        {FailedStep::LoadList, u"削除リストを読み込めませんでした", kRetry},
        {FailedStep::SaveHistory, u"変更履歴を保存できませんでした", kRetry},
        {FailedStep::ReadFolderAgain, u"フォルダーを読み直せません",
         u"\nディスクの空き容量を増やしてから、フォルダーを開き直してください（F5 "
         u"またはダブルクリック）。"},
        {FailedStep::StartReadWorkingFolder, u"作業フォルダーを読み取れないため起動できません",
         kRestart},
        {FailedStep::StartReadSettings, u"設定ファイルを読み込めないため起動できません", kRestart},
        {FailedStep::StartCreateSettings, u"設定ファイルを作成できないため起動できません",
         kRestart},
        {FailedStep::StartChooseDrive, u"ドライブを選べないため起動できません", kRestart},
        {FailedStep::StartOpenFolder, u"フォルダーを開けないため起動できません", kRestart},
        {FailedStep::StartCheckOtherInstance,
         u"ほかに起動中かどうかを確かめられないため起動できません", kRestart},
        {FailedStep::StartLoadList, u"削除リストを読み込めないため起動できません", kRestart},
        // Written at shutdown: nothing is left to try again.
        {FailedStep::RememberShownFolder, u"表示中のフォルダーを設定ファイルに保存できません", u""},
        {FailedStep::FinishAction, u"処理を最後まで行えませんでした", kRetry},
        {FailedStep::WriteJournal,
         u"変更の記録を書き込めないため、どのファイルの名前も変更しませんでした", kRetry},
        {FailedStep::OpenUndoFolder,
         u"本決定のフォルダーを開けないため、どのファイルも元の名前に戻しませんでした", kRetry},
        {FailedStep::AppendRecovery,
         u"変更の記録に書き足せないため、前回の続きを処理しませんでした", kRestart},
    };
    for (const auto& c : kCases) {
        // The step's number is printed on a mismatch, because the assertion alone would not tell
        // which row failed.
        EXPECT_EQ(
            failureText(c.step, ErrorCode::DiskFull),
            std::u16string(c.text) + u"（ディスクの空き容量が足りません）" + std::u16string(c.next))
            << static_cast<int>(c.step);
    }
}

TEST(Catalogue, EachErrorCodeHasItsReasonAndAnUnknownOneShowsItsNumber) {
    const struct {
        ErrorCode code;
        std::u16string_view reason;
        std::u16string_view next;
    } kCases[] = {
        {ErrorCode::FileNotFound, u"ファイルが見つかりません", u""},
        {ErrorCode::FileAlreadyExists, u"同じ名前のファイルがすでにあります", u""},
        {ErrorCode::DiskFull, u"ディスクの空き容量が足りません",
         u"\nディスクの空き容量を増やしてから、もう一度お試しください。"},
        {ErrorCode::DeviceUnavailable, u"ドライブの準備ができていません",
         u"\nドライブの準備ができてから、もう一度お試しください。"},
        {ErrorCode::PermissionDenied, u"アクセスが拒否されました",
         u"\nファイルとフォルダーのアクセス権を確かめてから、もう一度お試しください。"},
        {ErrorCode::PathFileAccessError, u"ファイルにアクセスできません", u""},
        {ErrorCode::PathNotFound, u"フォルダーが見つかりません", u""},
        {ErrorCode::LineTooLong, u"1 行が長すぎます（64 KiB まで）", u""},
        {ErrorCode::FolderNotOwn, u"ほかのユーザーのフォルダーのため使いません",
         u"\nファイルとフォルダーのアクセス権を確かめてから、もう一度お試しください。"},
        {ErrorCode::FolderOpenToOthers, u"ほかのユーザーも書き込めるフォルダーのため使いません",
         u"\nファイルとフォルダーのアクセス権を確かめてから、もう一度お試しください。"},
        {static_cast<ErrorCode>(999), u"エラーが発生しました（コード 999）", u""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(failureText(FailedStep::SaveList, c.code), u"削除リストを保存できませんでした（" +
                                                                 std::u16string(c.reason) + u"）" +
                                                                 std::u16string(c.next))
            << static_cast<int>(c.code);
    }
    // A folder that cannot be read again is opened again, whatever the cause.
    EXPECT_EQ(failureText(FailedStep::ReadFolderAgain, ErrorCode::PathNotFound),
              u"フォルダーを読み直せません（フォルダーが見つかりません）"
              u"\nフォルダーを開き直してください（F5 またはダブルクリック）。");
}

// With a path, the order is step, colon, path, bracketed reason, advice. The second check goes
// through stepFailed, which takes code and path from a PlatformError; that error's own text,
// "lock", does not reach the user. Its advice joins the access-rights condition with the restart
// ending of a start-up step.
TEST(Catalogue, FailureNamesWhatFailedThePathAndTheReason) {
    EXPECT_EQ(
        messageText(StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, u"/home/a/sakujo01.txt"}),
        u"削除リストを保存できませんでした: /home/a/sakujo01.txt"
        u"（ディスクの空き容量が足りません）"
        u"\nディスクの空き容量を増やしてから、もう一度お試しください。");
    EXPECT_EQ(messageText(stepFailed(FailedStep::StartCheckOtherInstance,
                                     PlatformError(ErrorCode::PermissionDenied, u"", "lock"))),
              u"ほかに起動中かどうかを確かめられないため起動できません（アクセスが拒否されました）"
              u"\nファイルとフォルダーのアクセス権を確かめてから、起動し直してください。");
}

TEST(Catalogue, PathIsShownWithoutBrokenCharacters) {
    // Each unit that cannot be shown becomes one U+FFFD: a lone surrogate, whether low (DC81) or
    // high (D83D), and a line feed, which would otherwise break the message's layout. A high
    // surrogate followed by its low one is a valid character and must pass unchanged, so the
    // replacement has to look at pairs and not at single units.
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
    // The expected text grows in step with the refused files: one heading, one line for each
    // reason in the order added, and a single piece of advice at the end. Both names are the same
    // in each entry, so only the reason tells the lines apart.
    TargetsRefused refused;
    std::u16string expected =
        u"次の新しい名前は使えないため、どのファイルの名前も変更しませんでした:";
    for (const auto& c : kCases) {
        refused.files.push_back({u"a.txt", u"b", c.reason});
        expected += u"\na.txt → b（" + std::u16string(c.text) + u"）";
    }
    expected += u"\n削除リストか削除後入る文字を変えてから、もう一度仮変更してください。";
    EXPECT_EQ(messageText(refused), expected);
}

TEST(Catalogue, FailedRenamesAreListedWithTheReasonOfEachCode) {
    // The fourth field, left out in the first two entries, overrides the error code: d.txt carries
    // PermissionDenied like c.txt, yet its line says that it is no longer a file. This report
    // closes without advice.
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

// Builds entries named by consecutive letters, a → a2, b → b2 and so on, so that a position in the
// report can be read from the name. The count should not exceed 26, past which the names would no
// longer be letters.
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
    // The heading has no line break before it, so 20 breaks mean exactly 20 file lines.
    EXPECT_EQ(std::count(twenty.begin(), twenty.end(), u'\n'), 20);
    EXPECT_EQ(twenty.find(u"ほか"), std::u16string::npos);

    const std::u16string many = messageText(failedRenames(25));
    // 25 files give 20 file lines and one line for the other 5, hence 21 breaks.
    EXPECT_EQ(std::count(many.begin(), many.end(), u'\n'), 21);
    // The letter t is the twentieth, so this shows that the list is cut right after it and that
    // the remainder is 25 - 20 = 5.
    EXPECT_NE(many.find(u"\nt → t2（ファイルが見つかりません）\nほか 5 個"), std::u16string::npos);
    // The remainder line is six UTF-16 units long and must be the very end of the message.
    EXPECT_EQ(many.substr(many.size() - 6), u"ほか 5 個");

    // 21 is the smallest count that goes over the limit. This kind of report also ends with
    // advice, so the breaks are 20 files + 1 remainder + 1 advice = 22, and the remainder must
    // stand before the advice.
    TargetsRefused refused;
    for (int i = 0; i < 21; ++i) {
        refused.files.push_back({u"x", u"", TargetRefusal::Empty});
    }
    const std::u16string twentyOne = messageText(refused);
    EXPECT_EQ(std::count(twentyOne.begin(), twentyOne.end(), u'\n'), 22);
    EXPECT_NE(twentyOne.find(u"\nほか 1 個\n削除リストか"), std::u16string::npos);
}

TEST(Catalogue, AReportShowsUnreadableCharactersOfANameAsReplacementCharacters) {
    // The length 3 is given explicitly because a string built from the bare literal would stop at
    // the NUL. The second entry sets a lone surrogate, which is replaced, against a complete pair,
    // which is kept.
    const RenamesFailed broken{{
        {u"a\nb", std::u16string(u"c\0d", 3), ErrorCode::PermissionDenied},
        {u"raw\xDC81", u"pair\xD83D\xDE00", ErrorCode::PermissionDenied},
    }};
    EXPECT_EQ(messageText(broken),
              u"次のファイルは名前を変更できませんでした:"
              u"\na\uFFFDb → c\uFFFDd（アクセスが拒否されました）"
              u"\nraw\uFFFD → pair\xD83D\xDE00（アクセスが拒否されました）");
}

// The kept files are named under their reasons, the first ten in file-list order, the rest
// counted; only a rule's refusal asks the user to change the rules.
TEST(Catalogue, KeptNamesAreNamedUnderTheirReasons) {
    const std::u16string kChangeRules =
        u"\n削除リストか削除後入る文字を変えてから、もう一度仮変更してください。";
    const std::u16string kHidden = u"新しい名前が「.」で始まり、隠しファイルになって見えなくなる";
    const std::u16string kOwn =
        u"このプログラムが作業フォルダーで使うファイル（削除リスト、設定ファイル）の名前が変わる";
    const auto named = [](std::u16string name, KeptReason reason) {
        return KeptName{std::move(name), reason};
    };

    EXPECT_EQ(messageText(NamesKept{{named(u"【A】.txt", KeptReason::HiddenName),
                                     named(u"【A】", KeptReason::EmptyName)}}),
              u"2 個のファイルは今の名前のままにします:\n新しい名前が空になる: 1 個\n　【A】\n" +
                  kHidden + u": 1 個\n　【A】.txt" + kChangeRules);
    // The program's own files keep their names whatever the rules: nothing to change. A name
    // that would garble the box is shown readably.
    EXPECT_EQ(messageText(NamesKept{{named(u"sakujo01.txt", KeptReason::OwnFile),
                                     named(u"a\nb", KeptReason::OwnFile)}}),
              u"2 個のファイルは今の名前のままにします:\n" + kOwn +
                  u": 2 個\n　sakujo01.txt\n　a\uFFFDb");

    // Twelve: f01 to f12, every third an own file; f11 and f12 are only counted.
    NamesKept twelve;
    for (int i = 1; i <= 12; ++i) {
        std::u16string number = u"00";
        number[0] = static_cast<char16_t>(u'0' + i / 10);
        number[1] = static_cast<char16_t>(u'0' + i % 10);
        twelve.files.push_back(
            named(u"f" + number, i % 3 == 0 ? KeptReason::OwnFile : KeptReason::HiddenName));
    }
    EXPECT_EQ(messageText(twelve),
              u"12 個のファイルは今の名前のままにします:\n" + kHidden +
                  u": 8 個\n　f01\n　f02\n　f04\n　f05\n　f07\n　f08\n　f10\n" + kOwn +
                  u": 4 個\n　f03\n　f06\n　f09\nほか 2 個" + kChangeRules);
}

TEST(Catalogue, TheOtherNoticesHaveTheirFixedWording) {
    EXPECT_EQ(messageText(NumberingGaveUp{}), u"error発生");
    // The line feed at the end of the folder's path checks that this notice replaces unshowable
    // characters too.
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
        {"a list line too long", ListLineTooLong{u"/home/u/sakujo02.txt", 3},
         u"削除リストの 3 行目が長すぎます（64 KiB まで）: /home/u/sakujo02.txt"
         u"\nこのリストは空で表示します。保存しない限り、ファイルはそのままです。"},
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
    EXPECT_EQ(
        undoQuestionText(12000, 3),
        u"最後の本決定を元に戻し、3 個のフォルダーの 12,000 個のファイルを元の名前に戻しますか？");
    EXPECT_EQ(recoveryQuestionText(JournalKind::Commit, u"/home/a/写真\n", 12, 5),
              u"前回の本決定は最後まで終わりませんでした。\nフォルダー: /home/a/写真\uFFFD\n"
              u"12 個のうち 5 個のファイルが新しい名前になっています。\n\n"
              u"残りも変更しますか、変更した分を元に戻しますか、このままにしますか？");
    EXPECT_EQ(
        recoveryQuestionText(JournalKind::Commit, u"/srv/a", 30000, 2337, 3),
        u"前回の本決定は最後まで終わりませんでした。\nフォルダー: /srv/a ほか 2 個のフォルダー\n"
        u"3 個のフォルダーの 30,000 個のうち 2337 個のファイルが新しい名前になっています。\n\n"
        u"残りも変更しますか、変更した分を元に戻しますか、このままにしますか？");
    EXPECT_EQ(std::u16string(kUndoMenuCaption), u"最後の本決定を元に戻す");
}

// Numbers of files read best grouped once they are long: from 10,000 on, by three digits.
TEST(Catalogue, NumbersOfFilesAreGroupedFromTenThousandOn) {
    // The rows sit on both sides of the threshold: 9999 stays without a comma and 10000 becomes
    // 10,000. The last row has a number with two separators.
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
    // The questions group their numbers the same way as the progress text.
    EXPECT_NE(undoQuestionText(100000).find(u"100,000 個のファイル"), std::u16string::npos);
}

// The grey undo entry's tooltip and Ctrl+Z with nothing to undo give the same reason.
TEST(Catalogue, TheRefusedUndoSaysWhy) {
    using Reason = UndoRefusal::Reason;
    const struct {
        Reason reason;
        std::u16string text;
    } kCases[] = {
        {Reason::NoCommit, u"元に戻せる本決定はありません。"},
        {Reason::Unfinished,
         u"最後の本決定は最後まで終わらなかったため、元に戻せません: /home/a/写真\uFFFD\n"
         u"次に起動したときに、続きをどうするか尋ねます。"},
        {Reason::OtherFolder,
         u"元に戻せるのは最後の本決定だけです。そのフォルダーを開くと元に戻せます: "
         u"/home/a/写真\uFFFD"},
        {Reason::NothingRenamed,
         u"最後の本決定では、どのファイルの名前も変わりませんでした: /home/a/写真\uFFFD"},
        {Reason::AlreadyUndone,
         u"最後の本決定はもう元に戻しました: /home/a/写真\uFFFD\n"
         u"元に戻せるのは最後の本決定だけで、元に戻す処理は元に戻せません。"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(static_cast<int>(row.reason));
        const UndoRefusal refusal{row.reason,
                                  row.reason == Reason::NoCommit ? u"" : u"/home/a/写真\n"};
        EXPECT_EQ(undoUnavailableText(refusal), row.text);
        EXPECT_EQ(messageText(refusal), row.text);
    }
}

TEST(Catalogue, AnEscapedExceptionIsToldByItsKind) {
    // A PlatformError is told as a FinishAction failure with its path and code, dropping "not
    // ready". Another standard exception has no code to explain, so its own text is shown in the
    // unexpected-error notice.
    const PlatformError platformError(ErrorCode::DeviceUnavailable, u"/mnt/cd", "not ready");
    EXPECT_EQ(messageText(noticeOfEscapedException(platformError)),
              u"処理を最後まで行えませんでした: /mnt/cd（ドライブの準備ができていません）"
              u"\nドライブの準備ができてから、もう一度お試しください。");
    EXPECT_EQ(messageText(noticeOfEscapedException(std::logic_error("broken"))),
              u"予期しないエラーが発生しました（broken）");
}

}  // namespace
}  // namespace minamori
