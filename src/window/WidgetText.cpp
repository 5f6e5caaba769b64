#include "window/WidgetText.h"

namespace minamori {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string fromQString(const QString& text) {
    return text.toStdU16String();
}

QString multiLineWidgetForm(std::u16string_view modelText) {
    QString form;
    form.reserve(static_cast<qsizetype>(modelText.size()));
    for (std::size_t i = 0; i < modelText.size(); ++i) {
        const char16_t c = modelText[i];
        if (c == u'\r') {
            if (i + 1 < modelText.size() && modelText[i + 1] == u'\n') {
                ++i;
            }
            form.append(QLatin1Char('\n'));
            continue;
        }
        if (c == QChar::ParagraphSeparator) {
            form.append(QLatin1Char('\n'));
            continue;
        }
        form.append(QChar(c));
    }
    return form;
}

std::u16string multiLineFromWidget(const QString& widgetText) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(widgetText.size()));
    for (const QChar c : widgetText) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            text += u"\r\n";
            continue;
        }
        text += c.unicode();
    }
    return text;
}

QString rawTextAsWidgetForm(QString rawText) {
    rawText.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return rawText;
}

}  // namespace minamori
