/*
 * Words the messages around a commit, its undo and the recovery of unfinished work: questions,
 * button captions, progress lines, headings and results. Texts with values are put together by
 * joined from literals, numbers made by decimal and the work's name from workName. Folder paths
 * pass through readableText first, and the failure texts build on describeFailure and
 * describeRenameProblems. The functions decide nothing and keep no state; the caller picks the
 * text that fits what happened.
 */
#include "texts/JournalTexts.h"

#include "texts/ErrorText.h"

namespace minamori {
namespace {

std::u16string decimal(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

// Any kind other than Commit reads as an undo.
std::u16string_view workName(JournalKind kind) {
    return kind == JournalKind::Commit ? u"本決定" : u"元に戻す処理";
}

// The parts one after the other (appended, not added: GCC 12 warns wrongly about
// literal + string in optimised builds).
std::u16string joined(std::initializer_list<std::u16string_view> parts) {
    // Copies the parts at once, so views into temporaries such as decimal(total) are still valid
    // here.
    std::u16string text;
    for (const std::u16string_view part : parts) {
        text.append(part);
    }
    return text;
}

}  // namespace

const char16_t kRecoveryFinishCaption[] = u"最後まで変更する";
const char16_t kRecoveryRollbackCaption[] = u"元の名前に戻す";
const char16_t kRecoveryLeaveCaption[] = u"このままにする";

const char16_t kUndoButtonCaption[] = u"元に戻す";
const char16_t kKeepButtonCaption[] = u"戻さない";
const char16_t kCancelButtonCaption[] = u"中止";
const char16_t kUndoMenuCaption[] = u"最後の本決定を元に戻す";

std::u16string progressCommitText() {
    return u"ファイルの名前を変更しています…";
}

std::u16string progressUndoText() {
    return u"ファイルを元の名前に戻しています…";
}

std::u16string progressRecoveryText() {
    return u"前回の続きを処理しています…";
}

// States that no file was renamed, so it fits only a failure that comes before the first rename.
std::u16string journalNotWrittenText(const PlatformError& error) {
    return describeFailure(u"変更の記録を書き込めないため、どのファイルの名前も変更しませんでした",
                           error);
}

// Done comes before total in the parameters but after it in the sentence: done 3 and total 10 read
// "10 個のうち 3 個まで処理し".
std::u16string workCancelledText(JournalKind kind, std::size_t done, std::size_t total) {
    return joined({workName(kind), u"を途中で止めました。", decimal(total), u" 個のうち ",
                   decimal(done), u" 個まで処理し、残りのファイルは今の名前のままです。"});
}

std::u16string undoQuestionText(std::size_t fileCount) {
    return joined({u"最後の本決定を元に戻し、", decimal(fileCount),
                   u" 個のファイルを元の名前に戻しますか？"});
}

// For files that changed after the commit and were therefore left alone; undoFailedHeading is for
// those whose old name could not be restored. Both end in a colon because a list is to follow.
std::u16string undoSkippedHeading() {
    return u"次のファイルは本決定の後に変更されたため、元に戻しませんでした:";
}

std::u16string undoFailedHeading() {
    return u"次のファイルは元の名前に戻せませんでした:";
}

std::u16string nothingLeftToUndoText() {
    return u"本決定で名前を変えたファイルは、どれも今はその名前ではないため、元に戻すものがありませ"
           u"ん。";
}

// Here total comes before renamed, the other way round from workCancelledText. The last line
// offers three choices, matching the finish, rollback and leave captions above, so they must
// change together.
std::u16string recoveryQuestionText(JournalKind kind, const std::u16string& folder,
                                    std::size_t total, std::size_t renamed) {
    return joined({u"前回の", workName(kind), u"は最後まで終わりませんでした。\nフォルダー: ",
                   readableText(folder), u"\n", decimal(total), u" 個のうち ", decimal(renamed),
                   u" 個のファイルが新しい名前になっています。\n\n"
                   u"残りも変更しますか、変更した分を元に戻しますか、このままにしますか？"});
}

// Promises that the question comes again at the next start, which holds only if the caller keeps
// the record of the unfinished work.
std::u16string recoveryFolderUnreadableText(const std::u16string& folder) {
    return joined({u"前回の本決定は最後まで終わりませんでしたが、そのフォルダーを今は読めません: ",
                   readableText(folder), u"\n次の起動のときにもう一度尋ねます。"});
}

std::u16string recoveryDoneText(std::size_t underNew, std::size_t underOld, std::size_t missing,
                                bool cancelled, const std::vector<RenameProblem>& failed) {
    // The first line gives both counts even when one is zero: 4 and 1 read "新しい名前のファイルは 4
    // 個、元の名前のファイルは 1 個です。". A cancelled run puts its sentence in front.
    std::u16string text =
        joined({cancelled ? u"途中で止めました。" : u"", u"新しい名前のファイルは ",
                decimal(underNew), u" 個、元の名前のファイルは ", decimal(underOld), u" 個です。"});
    // Missing files and failed renames are independent, so either, both or neither may follow, and
    // each addition brings its own line feed.
    if (missing > 0) {
        text.append(joined(
            {u"\n", decimal(missing), u" 個のファイルは、どちらの名前でも見つかりませんでした。"}));
    }
    if (!failed.empty()) {
        text.append(u"\n").append(
            describeRenameProblems(u"次のファイルは名前を変更できませんでした:", failed));
    }
    return text;
}

}  // namespace minamori
