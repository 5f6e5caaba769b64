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

// A multi-line text as a plain-text widget holds it: every line end ("\r\n", a lone "\r", a
// lone "\n", U+2029) becomes "\n".
QString multiLineWidgetForm(std::u16string_view modelText);

// What a plain-text widget holds (its raw text, blocks ended by U+2029, or "\n"), as the
// core's text: every line break, U+2028 included, becomes CR LF.
std::u16string multiLineFromWidget(const QString& widgetText);

// A raw document text with its block separators written as "\n", comparable with
// multiLineWidgetForm.
QString rawTextAsWidgetForm(QString rawText);

}  // namespace minamori
