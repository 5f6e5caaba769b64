#pragma once

// The window's texts that the program sets or changes while it runs. Blanks matter: U+0020
// and the ideographic blank U+3000 stand exactly where written.
namespace minamori::captions {

inline constexpr char16_t kWindow[] = u"ミナモリ。Ver1.1";

inline constexpr char16_t kCommand1[] = u" 削除リストに従い 名前を仮変更する";
inline constexpr char16_t kCommand2[] = u"変更を本決定する";
inline constexpr char16_t kCommand4[] = u"終了";
inline constexpr char16_t kCommand5[] = u"←";
inline constexpr char16_t kCommand6[] = u"→";
inline constexpr char16_t kCheck1[] = u"Check1";
inline constexpr char16_t kLabel1[] = u"Label1";
inline constexpr char16_t kLabel3[] = u"■削除リスト・エディター";
inline constexpr char16_t kLabel4[] = u"仮変更中のファイルリスト";
inline constexpr char16_t kLabel5[] = u"今のファイルリスト";
inline constexpr char16_t kLabel6[] = u"削除後入る文字";
inline constexpr char16_t kLabel9[] = u"1";
inline constexpr char16_t kLabel10[] = u"削除ナンバー";
inline constexpr char16_t kLabel11[] = u"■ファイル名変更";
inline constexpr char16_t kLabel12[] = u"先頭に限定しない";

// The four captions that follow history mode: off (the window's initial captions) and on.
inline constexpr char16_t kLabel8Off[] = u"削除項目（タイトル）";
inline constexpr char16_t kLabel8On[] = u"削除内容";
inline constexpr char16_t kLabel2Off[] = u"注意 * は6種類の空白を足して処理します";
inline constexpr char16_t kLabel2On[] = u"注意 \u3000クリックで反映   ダブルクリックで削除";
inline constexpr char16_t kLabel7Off[] = u"削除内容";
inline constexpr char16_t kLabel7On[] = u"変更履歴";
inline constexpr char16_t kCommand3Off[] = u"削除リスト保存";
inline constexpr char16_t kCommand3On[] = u"変更履歴に追加";

}  // namespace minamori::captions
