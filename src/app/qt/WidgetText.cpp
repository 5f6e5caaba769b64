/*
 * Converts text between the model's UTF-16 strings and the QString that widgets take. Plain
 * conversions copy the code units as they are. Multi-line text also changes its line ends: the
 * model's CR LF becomes a single '\n' on the way to the widget, and each widget line break becomes
 * CR LF on the way back.
 */
#include "app/qt/WidgetText.h"

#include <algorithm>

#include "app/ListedName.h"

namespace minamori {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string fromQString(const QString& text) {
    return text.toStdU16String();
}

// Replaces one code unit by one code unit, so the result has the length of the name and positions
// in both agree.
QString listedNameText(std::u16string_view name) {
    QString text = toQString(name);
    QChar* c = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        c[i] = QChar(listedCharacter(c[i].unicode()));
    }
    return text;
}

QString multiLineWidgetForm(std::u16string_view modelText) {
    // The output can't be longer than the input, so the buffer is sized once and cut at the end:
    // "a\r\nb" goes from 4 units to 3. A lone '\r' also becomes '\n', and so returns from the
    // widget as CR LF.
    QString form(static_cast<qsizetype>(modelText.size()), Qt::Uninitialized);
    QChar* out = form.data();
    qsizetype length = 0;
    for (std::size_t i = 0; i < modelText.size(); ++i) {
        const char16_t c = modelText[i];
        if (c == u'\r') {
            if (i + 1 < modelText.size() && modelText[i + 1] == u'\n') {
                ++i;
            }
            out[length++] = QLatin1Char('\n');
            continue;
        }
        const bool lineBreak = c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
        out[length++] = lineBreak ? QChar(u'\n') : QChar(c);
    }
    form.truncate(length);
    return form;
}

std::u16string multiLineFromWidget(const QString& widgetText) {
    const auto isLineBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator;
    };
    // Each break grows from one unit to two, so counting them first gives the exact size: "a\nb"
    // has 3 units and 1 break, which makes 4.
    const auto breaks = static_cast<std::size_t>(
        std::count_if(widgetText.cbegin(), widgetText.cend(), isLineBreak));
    std::u16string text(static_cast<std::size_t>(widgetText.size()) + breaks, u'\0');
    char16_t* out = text.data();
    for (const QChar c : widgetText) {
        if (isLineBreak(c)) {
            *out++ = u'\r';
            *out++ = u'\n';
            continue;
        }
        *out++ = c.unicode();
    }
    return text;
}

}  // namespace minamori
