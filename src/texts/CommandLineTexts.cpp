#include "texts/CommandLineTexts.h"

#include <initializer_list>
#include <string>

#include "texts/Joined.h"
#include "texts/NumberText.h"

namespace minamori::cli {
namespace {

// Any kind other than Commit is worded as an undo. The returned view stays valid because both
// literals have static storage.
std::u16string_view workName(JournalKind kind) {
    return kind == JournalKind::Commit ? u"本決定" : u"元に戻す処理";
}

// "、3 個のファイルは今の名前のままです" after a summary, when files were refused.
std::u16string refusedPart(std::size_t refused, std::u16string_view tail) {
    if (refused == 0) {
        return {};
    }
    return joined({u"。", countText(refused), u" 個のファイルは", tail});
}

}  // namespace

const char16_t kUsageHeadText[] =
    u"使い方:\n"
    u"  minamori-cli lists [--lists DIR] [--null]\n"
    u"  minamori-cli preview [--list N | --replace FROM TO] [--recursive] [--format text|tsv]\n"
    u"                       [--lists DIR] [--quiet] [--null] FOLDER...\n"
    u"  minamori-cli rename  [--list N | --replace FROM TO] [--recursive] [--format text|tsv]\n"
    u"                       [--lists DIR] [--quiet] [--null] [--dry-run] [--jobs N] FOLDER...\n"
    u"  minamori-cli undo [--yes] [--lists DIR] [--quiet] [--null] [--jobs N] FOLDER\n"
    u"  minamori-cli resume [--lists DIR] [--quiet] [--null] [--jobs N] FOLDER\n"
    u"  minamori-cli --help | --version\n"
    u"\n"
    u"削除リスト（sakujo01.txt〜sakujo20.txt）に従い、ウィンドウと同じ規則でフォルダーの\n"
    u"ファイル名を変更します。削除リストは --lists のフォルダー、なければ削除リストか\n"
    u"tel-oru.ini のある作業フォルダー、なければデスクトップから起動したウィンドウのフォルダー\n"
    u"（$XDG_DATA_HOME/minamori、既定は ~/.local/share/minamori）から読みます。\n"
    u"\n"
    u"  lists             削除リストのフォルダーと、各リストの番号とタイトルを表示します\n"
    u"  preview           変わる名前を「旧名 → 新名」で表示します（名前は変更しません）\n"
    u"  rename            名前を変更します（ウィンドウの Ctrl+Z か undo で元に戻せます）\n"
    u"  undo              FOLDER を含む最後の本決定を、そのすべてのフォルダーで元に戻します\n"
    u"                    （途中で終わった本決定は元の名前に戻します）\n"
    u"  resume            FOLDER を含む途中で終わった本決定を最後まで行います\n"
    u"\n";

const char16_t kListOptionHelp[] = u"削除リスト N（1〜20、既定は 1）で先頭の文字を削除します";
const char16_t kReplaceOptionHelp[] = u"名前の中の最初の FROM を TO に置き換えます";
const char16_t kRecursiveOptionHelp[] =
    u"サブフォルダーも一つずつ処理します（隠しフォルダーとリンクは除く）";
const char16_t kFormatOptionHelp[] = u"出力の形式（tsv: フォルダー<TAB>旧名<TAB>新名）";
const char16_t kDryRunOptionHelp[] = u"rename で名前を変更せず、preview と同じく表示だけします";
const char16_t kListsOptionHelp[] = u"DIR の削除リストを使い、記録もそこに残します";
const char16_t kYesOptionHelp[] = u"undo で確認しません";
const char16_t kQuietOptionHelp[] = u"標準出力に何も書きません（メッセージは標準エラーへ）";
const char16_t kJobsOptionHelp[] = u"N 個のフォルダーを同時に処理します（既定はコア数、最大 8）";
const char16_t kNullOptionHelp[] = u"出力の各行を改行ではなく NUL で終えます（xargs -0 向け）";

const char16_t kUsageTailText[] =
    u"\n"
    u"終了コード: 0 すべて完了、1 変更しなかったファイルがある、2 使い方の誤りか読めない入力、\n"
    u"130 割り込み（Ctrl+C）で中断、143 SIGTERM で中断、129 SIGHUP で中断\n";

const char16_t kSeeHelpText[] = u"詳しくは minamori-cli --help を見てください。";

std::u16string unknownCommandText(std::u16string_view command) {
    return joined({u"不明なコマンドです: ", command});
}

std::u16string unknownOptionText(std::u16string_view option) {
    return joined({u"不明なオプションです: ", option});
}

std::u16string optionNeedsValueText(std::u16string_view option) {
    return joined({option, u" には値が必要です"});
}

std::u16string optionNotForCommandText(std::u16string_view option, std::u16string_view command) {
    return joined({option, u" は ", command, u" では使えません"});
}

// Takes the value as text, so that input that is not a number can be shown as well.
std::u16string listNumberOutOfRangeText(std::u16string_view given) {
    return joined({u"リスト番号は 1 から 20 までです: ", given});
}

std::u16string doubledOptionText(std::u16string_view option) {
    return joined({option, u" が 2 回以上指定されています"});
}

std::u16string unknownFormatText(std::u16string_view given) {
    return joined({u"--format には text か tsv を指定してください: ", given});
}

const char16_t kListAndReplaceText[] = u"--list と --replace は同時に使えません";
const char16_t kNoCommandText[] = u"コマンドを指定してください";
const char16_t kNoFolderText[] = u"フォルダーを指定してください";
const char16_t kOneFolderForUndoText[] = u"undo にはフォルダーを 1 つだけ指定してください";
const char16_t kUndoNeedsTerminalText[] =
    u"確認を尋ねる端末がありません。確認せずに元に戻すには --yes を付けてください";

std::u16string folderUnreadableText(std::u16string_view folder, std::u16string_view reason) {
    return joined({u"フォルダーを読み込めません: ", folder, u"（", reason, u"）"});
}

std::u16string windowRunsText(JournalKind kind) {
    return joined({u"Minamori のウィンドウが起動しているため、", workName(kind),
                   u"を行いません。ウィンドウを閉じてからもう一度実行してください"});
}

std::u16string commandLineRunsText(JournalKind kind, std::u16string_view listsFolder) {
    return joined({u"別の minamori-cli が同じ削除リストのフォルダーで動いているため、",
                   workName(kind), u"を行いません。それが終わってからもう一度実行してください: ",
                   listsFolder});
}

std::u16string lockUnavailableText(std::u16string_view reason) {
    return joined({u"ほかに起動中かどうかを確かめられません（", reason, u"）"});
}

// One unusable new name is enough to leave the whole folder, which is why the text names the
// folder and not a file.
std::u16string folderLeftForRefusalText(std::u16string_view folder) {
    return joined(
        {u"使えない新しい名前があるため、このフォルダーのファイルはどれも名前を変更し"
         u"ません: ",
         folder});
}

std::u16string folderReplacedText(std::u16string_view folder) {
    return joined(
        {u"読み込んだ後でフォルダーが移動されたか別のフォルダーに置き換えられたため、"
         u"このフォルダーのファイルの名前は変更しませんでした: ",
         folder});
}

std::u16string listLineText(int number, std::u16string_view title, std::size_t patternLines) {
    const std::u16string digits = digitsText(number);
    return joined({number < 10 ? u"0" : u"", digits, u"  ", title, u"（削除内容 ",
                   countText(patternLines), u" 行）"});
}

std::u16string missingListLineText(int number) {
    const std::u16string digits = digitsText(number);
    return joined({number < 10 ? u"0" : u"", digits, u"  （ファイルがありません）"});
}

std::u16string previewSummaryText(std::size_t files, std::size_t folders, std::size_t refused) {
    return joined({countText(folders), u" 個のフォルダーで ", countText(files),
                   u" 個のファイルの名前を変更します", refusedPart(refused, u"変更しません"),
                   u"。"});
}

std::u16string renameSummaryText(std::size_t files, std::size_t folders, std::size_t refused) {
    return joined({countText(folders), u" 個のフォルダーで ", countText(files),
                   u" 個のファイルの名前を変更しました",
                   refusedPart(refused, u"変更しませんでした"), u"。"});
}

std::u16string undoSummaryText(std::size_t files, std::size_t refused) {
    return joined({countText(files), u" 個のファイルを元の名前に戻しました",
                   refusedPart(refused, u"戻しませんでした"), u"。"});
}

std::u16string nothingToUndoText(std::u16string_view folder) {
    return joined(
        {u"このフォルダーで最後に行った本決定はないため、元に戻すものはありません: ", folder});
}

std::u16string jobWaitsText(std::u16string_view folder) {
    return joined(
        {u"前回の処理が最後まで終わっていないため、", u"どのファイルの名前も変更しませんでした。",
         u"\nフォルダー: ", folder, u"\n元に戻すには minamori-cli undo ", folder,
         u" を、最後まで行うには minamori-cli resume ", folder, u" を実行してください。"});
}

std::u16string nothingToResumeText(std::u16string_view folder) {
    return joined(
        {u"このフォルダーで途中で終わった処理はないため、続けるものはありません: ", folder});
}

std::u16string jobCountText(std::u16string_view given) {
    return joined({u"--jobs には 1 以上の数を指定してください: ", given});
}

const char16_t kUndoDeclinedText[] = u"元に戻しませんでした。";
// The leading space sets the prompt off from the question it follows.
const char16_t kYesNoPrompt[] = u" [y/N] ";

}  // namespace minamori::cli
