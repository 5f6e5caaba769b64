#include "texts/ProgramTexts.h"

namespace minamori::program {

const char16_t kUsageText[] =
    u"使い方:\n"
    u"  minamori [FOLDER]\n"
    u"  minamori --help | --version\n"
    u"\n"
    u"ファイル名をまとめて変更するウィンドウを開きます。FOLDER（またはファイルのあるフォルダー）を"
    u"\n"
    u"開き、指定がなければ前回閉じたときのフォルダーを開きます。ウィンドウがすでに開いていれば、\n"
    u"そのウィンドウに FOLDER を渡します。\n"
    u"\n"
    u"  --help     この説明を表示します\n"
    u"  --version  版を表示します\n"
    u"  --         これより後は「-」で始まってもフォルダー名です\n";

std::u16string unknownOptionText(std::u16string_view option) {
    return u"不明なオプションです: " + std::u16string(option);
}

}  // namespace minamori::program
