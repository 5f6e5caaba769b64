#pragma once

#include <string>
#include <string_view>

#include <QString>

// Texts cross between the core (UTF-16 std::u16string, CR LF between lines) and the widgets
// (QString, one block per line) only through these functions. Both directions are lossless
// for single-line texts, lone surrogates included.
namespace minamori {

QString toQString(std::u16string_view text);
std::u16string fromQString(const QString& text);

// A file or folder name as a list row shows it: listedName, one line per name.
QString listedNameText(std::u16string_view name);

// A multi-line text as a multi-line box shows it (MultiLineTextEdit::showText): every line
// break ("\r\n", a lone "\r", a lone "\n", U+2028, U+2029, and U+FDD0 and U+FDD1, which a
// text box takes for block ends) becomes "\n". roundTrips, when given, tells whether
// multiLineFromWidget gives modelText back from the widget text exactly: whether every line ends
// with CR LF and the text holds none of the other line breaks.
QString multiLineWidgetText(std::u16string_view modelText, bool* roundTrips = nullptr);

// What a multi-line box holds (MultiLineTextEdit::text, lines ended by "\n"; U+2028 and U+2029
// count as line ends too), as the core's text: every line break becomes CR LF.
std::u16string multiLineFromWidget(const QString& widgetText);

}  // namespace minamori
