#include "texts/Catalogue.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileNameCodec.h"
#include "texts/Joined.h"
#include "texts/NumberText.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxListedFiles = 20;
// The files that keep their names are named in a list under the reasons: fewer, so that the
// reasons stay in view.
constexpr std::size_t kMaxListedKeptNames = 10;

// Closes the EarlierWorkWaits text, hence the line break at its start. It names two ways out: make
// the folder readable and start again, which brings the question back, or delete the record file
// when the work is no longer wanted.
constexpr char16_t kEarlierWorkHowToResolve[] =
    u"\nそのフォルダーを読めるようにしてから起動し直すと、続きをどうするか尋ねます。"
    u"その処理がもう要らないときは、記録のファイルを削除してください。";

// Shared by the TargetsRefused and NamesKept texts, since in both the names came out of the
// deletion list and the replacement text. It starts with a line break because it is appended
// straight after a list line.
constexpr char16_t kChangeRulesAndRetry[] =
    u"\n削除リストか削除後入る文字を変えてから、もう一度仮変更してください。";

// One wording for two places: the RenamesFailed report puts it in place of the error code's
// reason, and notAFileReasonText hands it to callers.
constexpr char16_t kNoLongerAFile[] =
    u"ファイルではなくなっています（フォルダーなどに置き換えられました）";

// Line breaks and tabs count as control characters too, so a file name that holds one cannot break
// up the lines of a report.
bool isControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

// Makes a name fit to show: a control character or half a surrogate pair becomes U+FFFD, one unit
// for one unit, so the reserved size is exact. "a", U+000A, "b" comes out as "a", U+FFFD, "b".
// Different names can end up looking alike, so use the result for display and not to reach a file.
std::u16string readableText(std::u16string_view text) {
    constexpr char16_t kReplacement = u'\uFFFD';
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Whole pairs have to be taken before the test for lone halves below, which would
        // otherwise replace both units. The ++i steps over the low half; the bounds check makes a
        // high half at the very end count as lone.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            shown += c;
            shown += text[++i];
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c) || isControlCharacter(c)) {
            shown += kReplacement;
            continue;
        }
        shown += c;
    }
    return shown;
}

// The texts have no closing full stop because stepFailedText goes on with the path and the
// bracketed reason. The switch has no default, so a compiler that warns about unhandled
// enumerators points out a new step without a text. The views refer to literals and stay valid.
std::u16string_view whatFailed(FailedStep step) {
    switch (step) {
        case FailedStep::SaveList:
            return u"削除リストを保存できませんでした";
        case FailedStep::LoadList:
            return u"削除リストを読み込めませんでした";
        case FailedStep::SaveHistory:
            return u"変更履歴を保存できませんでした";
        case FailedStep::ReadFolderAgain:
            return u"フォルダーを読み直せません";
        case FailedStep::StartReadWorkingFolder:
            return u"作業フォルダーを読み取れないため起動できません";
        case FailedStep::StartReadSettings:
            return u"設定ファイルを読み込めないため起動できません";
        case FailedStep::StartCreateSettings:
            return u"設定ファイルを作成できないため起動できません";
        case FailedStep::StartChooseDrive:
            return u"ドライブを選べないため起動できません";
        case FailedStep::StartOpenFolder:
            return u"フォルダーを開けないため起動できません";
        case FailedStep::StartCheckOtherInstance:
            return u"ほかに起動中かどうかを確かめられないため起動できません";
        case FailedStep::StartLoadList:
            return u"削除リストを読み込めないため起動できません";
        case FailedStep::RememberShownFolder:
            return u"表示中のフォルダーを設定ファイルに保存できません";
        case FailedStep::FinishAction:
            return u"処理を最後まで行えませんでした";
        case FailedStep::WriteJournal:
            return u"変更の記録を書き込めないため、どのファイルの名前も変更しませんでした";
        case FailedStep::OpenUndoFolder:
            return u"本決定のフォルダーを開けないため、どのファイルも元の名前に戻しませんでした";
        case FailedStep::AppendRecovery:
            return u"変更の記録に書き足せないため、前回の続きを処理しませんでした";
    }
    return u"";  // not reached: every step is listed above
}

std::u16string reasonOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::FileNotFound:
            return u"ファイルが見つかりません";
        case ErrorCode::FileAlreadyExists:
            return u"同じ名前のファイルがすでにあります";
        case ErrorCode::LineTooLong:
            return u"1 行が長すぎます（64 KiB まで）";
        case ErrorCode::DiskFull:
            return u"ディスクの空き容量が足りません";
        case ErrorCode::DeviceUnavailable:
            return u"ドライブの準備ができていません";
        case ErrorCode::PermissionDenied:
            return u"アクセスが拒否されました";
        case ErrorCode::PathFileAccessError:
            return u"ファイルにアクセスできません";
        case ErrorCode::PathNotFound:
            return u"フォルダーが見つかりません";
        case ErrorCode::FolderNotOwn:
            return u"ほかのユーザーのフォルダーのため使いません";
        case ErrorCode::FolderOpenToOthers:
            return u"ほかのユーザーも書き込めるフォルダーのため使いません";
    }
    // A code outside the list still tells the user its number.
    return u"エラーが発生しました（コード " + digitsText(static_cast<int>(code)) + u"）";
}

std::u16string reasonOf(TargetRefusal refusal) {
    switch (refusal) {
        case TargetRefusal::Empty:
            return u"新しい名前が空です";
        case TargetRefusal::HoldsSlash:
            return u"「/」は名前に使えません";
        case TargetRefusal::HoldsNul:
            return u"NUL 文字は名前に使えません";
        case TargetRefusal::DotName:
            return u"「.」と「..」は名前に使えません";
        case TargetRefusal::NoByteForm:
            return u"ファイル名にできない文字が含まれています";
        case TargetRefusal::LongerThan255:
            return u"名前が長すぎます（255 バイトまで）";
    }
    return u"";  // not reached: every refusal is listed above
}

// These phrases also serve as line labels in the NamesKept text, where ": " and a number of files
// follow, so they must read well in both uses.
std::u16string reasonOf(KeptReason reason) {
    switch (reason) {
        case KeptReason::EmptyName:
            return u"新しい名前が空になる";
        case KeptReason::HiddenName:
            return u"新しい名前が「.」で始まり、隠しファイルになって見えなくなる";
        case KeptReason::OwnFile:
            return u"このプログラムが作業フォルダーで使うファイル（削除リスト、設定ファイル）の名前"
                   u"が変わる";
        case KeptReason::NumberingGaveUp:
            return u"error発生";
    }
    return u"";  // not reached: every reason is listed above
}

// Decides whether nextStepOf tells the user to start the program again or to try the action again.
// AppendRecovery belongs here although its name does not say so. A new step falls under default,
// so a new start step has to be added to the list.
bool isStartStep(FailedStep step) {
    switch (step) {
        case FailedStep::StartReadWorkingFolder:
        case FailedStep::StartReadSettings:
        case FailedStep::StartCreateSettings:
        case FailedStep::StartChooseDrive:
        case FailedStep::StartOpenFolder:
        case FailedStep::StartCheckOtherInstance:
        case FailedStep::StartLoadList:
        case FailedStep::AppendRecovery:
            return true;
        default:
            return false;
    }
}

// What the user can set right before trying again, for the causes they can remedy.
std::u16string_view remedyOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::DiskFull:
            return u"ディスクの空き容量を増やしてから、";
        case ErrorCode::PermissionDenied:
        case ErrorCode::FolderNotOwn:
        case ErrorCode::FolderOpenToOthers:
            return u"ファイルとフォルダーのアクセス権を確かめてから、";
        case ErrorCode::DeviceUnavailable:
            return u"ドライブの準備ができてから、";
        default:
            return u"";
    }
}

// The line that tells the user what to do next, or nothing where nothing helps.
std::u16string nextStepOf(const StepFailed& failure) {
    if (failure.step == FailedStep::RememberShownFolder) {
        return u"";  // written at shutdown: there is nothing left to try again
    }
    const std::u16string_view remedy = remedyOf(failure.code);
    // Comes before the test for a missing remedy because opening the folder again is worth
    // suggesting whatever the cause; a known remedy is just put in front of it.
    if (failure.step == FailedStep::ReadFolderAgain) {
        return joined(
            {u"\n", remedy, u"フォルダーを開き直してください（F5 またはダブルクリック）。"});
    }
    if (remedy.empty()) {
        return u"";
    }
    // DiskFull while saving the list gives "ディスクの空き容量を増やしてから、もう一度お試しください。"; the same code at
    // StartCreateSettings ends in "起動し直してください。" instead.
    return joined(
        {u"\n", remedy,
         isStartStep(failure.step) ? u"起動し直してください。" : u"もう一度お試しください。"});
}

// The order is what failed, the path if there is one, the reason in brackets and then the advice,
// which brings its own line break. A full disk while saving a list reads "削除リストを保存できませんでした:
// path（ディスクの空き容量が足りません）", with the advice on the next line.
std::u16string stepFailedText(const StepFailed& failure) {
    std::u16string text(whatFailed(failure.step));
    if (!failure.path.empty()) {
        text += u": ";
        text += readableText(failure.path);
    }
    text += u"（";
    text += reasonOf(failure.code);
    text += u"）";
    text += nextStepOf(failure);
    return text;
}

// The heading, then "旧名 → 新名（理由）" for each of the first 20 files, then "ほか N 個".
// Each file is a RefusedTarget or a FailedRename; its reason is worded by reasonOf.
template <typename File>
std::u16string fileReport(std::u16string_view heading, const std::vector<File>& files,
                          auto reasonOfFile) {
    std::u16string text(heading);
    const std::size_t listed = std::min(files.size(), kMaxListedFiles);
    for (std::size_t i = 0; i < listed; ++i) {
        const File& file = files[i];
        text.append(u"\n");
        text.append(readableText(file.from));
        text.append(u" → ");
        text.append(readableText(file.to));
        text.append(u"（").append(reasonOfFile(file)).append(u"）");
    }
    if (files.size() > listed) {
        text.append(u"\nほか ").append(countText(files.size() - listed)).append(u" 個");
    }
    return text;
}

// How many files keep their names, then each reason with its count and, below it, the names of
// the first few files kept for it; the rest are counted at the end.
std::u16string namesKeptText(const NamesKept& kept) {
    std::u16string text = countText(kept.files.size()) + u" 個のファイルは今の名前のままにします:";
    const std::size_t listed = std::min(kept.files.size(), kMaxListedKeptNames);
    bool rulesCanChange = false;
    for (const KeptReason reason :
         {KeptReason::EmptyName, KeptReason::HiddenName, KeptReason::OwnFile}) {
        const auto ofReason = [reason](const KeptName& file) { return file.reason == reason; };
        const auto files = static_cast<std::size_t>(std::ranges::count_if(kept.files, ofReason));
        if (files == 0) {
            continue;
        }
        rulesCanChange = rulesCanChange || reason != KeptReason::OwnFile;
        text.append(u"\n").append(reasonOf(reason)).append(u": ");
        text.append(countText(files)).append(u" 個");
        for (std::size_t i = 0; i < listed; ++i) {
            if (ofReason(kept.files[i])) {
                text.append(u"\n　").append(readableText(kept.files[i].name));
            }
        }
    }
    if (kept.files.size() > listed) {
        text.append(u"\nほか ").append(countText(kept.files.size() - listed)).append(u" 個");
    }
    if (rulesCanChange) {
        text.append(kChangeRulesAndRetry);
    }
    return text;
}

// A noun to be set into a longer sentence, as in cancelledText and recoveryQuestionText. Any kind
// other than Commit is worded as undoing.
std::u16string_view workName(JournalKind kind) {
    return kind == JournalKind::Commit ? u"本決定" : u"元に戻す処理";
}

std::u16string cancelledText(const WorkCancelled& cancelled) {
    return joined({workName(cancelled.kind), u"を途中で止めました。", countText(cancelled.total),
                   u" 個のうち ", countText(cancelled.done),
                   u" 個まで処理し、残りのファイルは今の名前のままです。"});
}

std::u16string recoveryDoneText(const RecoveryDone& done) {
    std::u16string text =
        joined({done.cancelled ? u"途中で止めました。" : u"", u"新しい名前のファイルは ",
                countText(done.underNew), u" 個、元の名前のファイルは ", countText(done.underOld),
                u" 個です。"});
    if (done.missing > 0) {
        text.append(joined({u"\n", countText(done.missing),
                            u" 個のファイルは、どちらの名前でも見つかりませんでした。"}));
    }
    if (!done.failed.empty()) {
        text.append(u"\n").append(
            fileReport(u"次のファイルは名前を変更できませんでした:", done.failed,
                       [](const FailedRename& file) { return reasonOf(file.code); }));
    }
    return text;
}

}  // namespace

// The reasonText overloads open the reasonOf wordings, which are local to this file, to other
// callers, so a reason reads the same there as in a message.
std::u16string reasonText(ErrorCode code) {
    return reasonOf(code);
}
std::u16string reasonText(TargetRefusal refusal) {
    return reasonOf(refusal);
}
std::u16string reasonText(KeptReason reason) {
    return reasonOf(reason);
}
std::u16string notAFileReasonText() {
    return kNoLongerAFile;
}

const char16_t kUndoMenuCaption[] = u"最後の本決定を元に戻す";
const char16_t kUndoButtonCaption[] = u"元に戻す";
const char16_t kKeepButtonCaption[] = u"戻さない";
const char16_t kEndWithoutSavingQuestion[] =
    u"保存せずに終了しますか？ 終了すると、編集した削除リストは失われます。";
const char16_t kEndWithoutSavingCaption[] = u"保存せずに終了";
const char16_t kStayCaption[] = u"終了しない";
// The three recovery captions answer recoveryQuestionText in the order in which its last sentence
// offers the choices: finish, roll back, leave. Reword them together.
const char16_t kRecoveryFinishCaption[] = u"最後まで変更する";
const char16_t kRecoveryRollbackCaption[] = u"元の名前に戻す";
const char16_t kRecoveryLeaveCaption[] = u"このままにする";
const char16_t kCancelButtonCaption[] = u"中止";

std::u16string undoQuestionText(std::size_t fileCount, std::size_t folderCount) {
    if (folderCount > 1) {
        return joined({u"最後の本決定を元に戻し、", countText(folderCount), u" 個のフォルダーの ",
                       countText(fileCount), u" 個のファイルを元の名前に戻しますか？"});
    }
    return joined({u"最後の本決定を元に戻し、", countText(fileCount),
                   u" 個のファイルを元の名前に戻しますか？"});
}

std::u16string recoveryQuestionText(JournalKind kind, std::u16string_view folder, std::size_t total,
                                    std::size_t renamed, std::size_t folderCount) {
    std::u16string where = readableText(folder);
    std::u16string counted = countText(total);
    if (folderCount > 1) {
        where = joined({where, u" ほか ", countText(folderCount - 1), u" 個のフォルダー"});
        counted = joined({countText(folderCount), u" 個のフォルダーの ", counted});
    }
    return joined({u"前回の", workName(kind), u"は最後まで終わりませんでした。\nフォルダー: ",
                   where, u"\n", counted, u" 個のうち ", countText(renamed),
                   u" 個のファイルが新しい名前になっています。\n\n",
                   u"残りも変更しますか、変更した分を元に戻しますか、このままにしますか？"});
}

const char16_t kProvisionalRenameProgressText[] = u"仮の名前を付けています…";

std::u16string folderReadProgressText(std::size_t filesRead) {
    return joined({u"フォルダーのファイルを読み込んでいます… ", countText(filesRead), u" 個"});
}

std::u16string undoUnavailableText(const UndoRefusal& refusal) {
    const std::u16string folder = readableText(refusal.folder);
    switch (refusal.reason) {
        case UndoRefusal::Reason::NoCommit:
            break;
        case UndoRefusal::Reason::Unfinished:
            return joined({u"最後の本決定は最後まで終わらなかったため、元に戻せません: ", folder,
                           u"\n次に起動したときに、続きをどうするか尋ねます。"});
        case UndoRefusal::Reason::OtherFolder:
            return joined(
                {u"元に戻せるのは最後の本決定だけです。そのフォルダーを開くと元に戻せます: ",
                 folder});
        case UndoRefusal::Reason::NothingRenamed:
            return joined({u"最後の本決定では、どのファイルの名前も変わりませんでした: ", folder});
        case UndoRefusal::Reason::AlreadyUndone:
            return joined({u"最後の本決定はもう元に戻しました: ", folder,
                           u"\n元に戻せるのは最後の本決定だけで、元に戻す処理は元に戻せません。"});
    }
    return u"元に戻せる本決定はありません。";
}

std::u16string progressCountText(std::size_t done, std::size_t total) {
    return joined({countText(done), u" / ", countText(total), u" 個"});
}

const char16_t kNumberedLineToolTip[] = u"ほかの名前と重なるため、番号を付けた名前です";
const char16_t kKeptNameLineToolTip[] = u"このファイルは今の名前のままです";

const char16_t kDir1AccessibleName[] = u"フォルダー";
const char16_t kDrive1AccessibleName[] = u"ドライブ";
const char16_t kList1AccessibleName[] = u"変更履歴";
const char16_t kCommand5AccessibleName[] = u"前の削除リスト";
const char16_t kCommand6AccessibleName[] = u"次の削除リスト";

std::u16string folderLevelText(int level) {
    return u"階層 " + digitsText(level);
}

// recovery takes precedence over kind: work carried on from an earlier run gets one text, whether
// it was a commit or an undo.
std::u16string progressText(JournalKind kind, bool recovery) {
    if (recovery) {
        return u"前回の続きを処理しています…";
    }
    return kind == JournalKind::Commit ? u"ファイルの名前を変更しています…"
                                       : u"ファイルを元の名前に戻しています…";
}

std::u16string messageText(const Notice& notice) {
    struct Wording {
        std::u16string operator()(const StepFailed& failure) const {
            return stepFailedText(failure);
        }
        std::u16string operator()(const TargetsRefused& refused) const {
            std::u16string text = fileReport(
                u"次の新しい名前は使えないため、どのファイルの名前も変更しませんでした:",
                refused.files, [](const RefusedTarget& file) { return reasonOf(file.reason); });
            text.append(kChangeRulesAndRetry);
            return text;
        }
        std::u16string operator()(const RenamesFailed& failed) const {
            return fileReport(u"次のファイルは名前を変更できませんでした:", failed.files,
                              [](const FailedRename& file) {
                                  return file.sourceNotAFile ? kNoLongerAFile : reasonOf(file.code);
                              });
        }
        std::u16string operator()(const FolderReplaced& replaced) const {
            return u"仮変更の後でフォルダーが移動されたか別のフォルダーに置き換えられたため、"
                   u"どのファイルの名前も変更しませんでした: " +
                   readableText(replaced.path) +
                   u"\nフォルダーを読み直しました。もう一度仮変更してください。";
        }
        std::u16string operator()(const NumberingGaveUp&) const { return u"error発生"; }
        std::u16string operator()(const NamesKept& kept) const { return namesKeptText(kept); }
        std::u16string operator()(const UnexpectedError& error) const {
            return u"予期しないエラーが発生しました（" + fromUtf8(error.what) + u"）";
        }
        std::u16string operator()(const WorkCancelled& cancelled) const {
            return cancelledText(cancelled);
        }
        std::u16string operator()(const UndoRefusal& refusal) const {
            return undoUnavailableText(refusal);
        }
        std::u16string operator()(const UndoSkipped& skipped) const {
            return fileReport(u"次のファイルは本決定の後に変更されたため、元に戻しませんでした:",
                              skipped.files,
                              [](const FailedRename& file) { return reasonOf(file.code); });
        }
        std::u16string operator()(const NothingLeftToUndo&) const {
            return u"本決定で名前を変えたファイルは、どれも今はその名前ではないため、元に戻すものが"
                   u"ありません。";
        }
        std::u16string operator()(const RecoveryPostponed& postponed) const {
            return joined(
                {u"前回の処理は最後まで終わりませんでしたが、そのフォルダーを今は読めません: ",
                 readableText(postponed.folder), u"（", reasonOf(postponed.code),
                 u"）\n次の起動のときにもう一度尋ねます。"});
        }
        std::u16string operator()(const RecoveryDone& done) const { return recoveryDoneText(done); }
        std::u16string operator()(const JournalIncomplete& incomplete) const {
            return joined(
                {u"変更の記録を最後まで書き込めませんでした: ", readableText(incomplete.path),
                 u"（", reasonOf(incomplete.code),
                 u"）\n次の起動のときに、ディスク上のファイルの名前を確かめて尋ねます。"});
        }
        std::u16string operator()(const EarlierWorkWaits& waits) const {
            return joined({u"前回の処理が最後まで終わっていないため、",
                           waits.kind == JournalKind::Commit
                               ? u"どのファイルの名前も変更しませんでした。"
                               : u"どのファイルも元の名前に戻しませんでした。",
                           u"\nフォルダー: ", readableText(waits.folder), u"\n記録: ",
                           readableText(waits.journalPath), kEarlierWorkHowToResolve});
        }
        std::u16string operator()(const UndoFolderReplaced& replaced) const {
            return joined(
                {u"本決定の後でフォルダーが移動されたか別のフォルダーに置き換えられたため、"
                 u"どのファイルも元の名前に戻しませんでした: ",
                 readableText(replaced.folder)});
        }
        std::u16string operator()(const RecoveryFolderReplaced& replaced) const {
            return joined(
                {u"前回の処理は最後まで終わりませんでしたが、そのフォルダーは移動されたか"
                 u"別のフォルダーに置き換えられています: ",
                 readableText(replaced.folder), u"\n次の起動のときにもう一度尋ねます。"});
        }
        std::u16string operator()(const JournalIgnored& ignored) const {
            return joined(
                {u"次のファイルはこのプログラムの変更の記録として使えない（ほかのユーザーの"
                 u"ファイル、ほかの人も書き込めるファイル、リンク、別の形式など）ため、"
                 u"読まずにそのままにしました: ",
                 readableText(ignored.path)});
        }
        std::u16string operator()(const RenamedWithoutFullGuard& weaker) const {
            return joined(
                {u"このフォルダーのボリュームは、ほかのファイルを置き換えない名前の変更にもハード"
                 u"リンクにも対応していないため、新しい名前を先に空のファイルで確保してから名前を"
                 u"変更しました。同じ瞬間にほかのプログラムがその名前へファイルを移した場合は、"
                 u"そのファイルが置き換えられることがあります: ",
                 readableText(weaker.folder)});
        }
        std::u16string operator()(const ListLineTooLong& tooLong) const {
            return joined(
                {u"削除リストの ", digitsText(static_cast<long long>(tooLong.line)),
                 u" 行目が長すぎます（64 KiB まで）: ", readableText(tooLong.path),
                 u"\nこのリストは空で表示します。保存しない限り、ファイルはそのままです。"});
        }
        std::u16string operator()(const WorkReport& report) const {
            std::u16string text;
            for (const ReportPart& part : report.parts) {
                if (!text.empty()) {
                    text += u"\n\n";
                }
                text += std::visit([this](const auto& notice) { return (*this)(notice); }, part);
            }
            return text;
        }
    };
    return std::visit(Wording{}, notice);
}

}  // namespace minamori
