#include "window/WidgetText.h"

#include <algorithm>

#include "texts/ListedName.h"

namespace minamori {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string fromQString(const QString& text) {
    return text.toStdU16String();
}

QString listedNameText(std::u16string_view name) {
    QString text = toQString(name);
    QChar* c = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        c[i] = QChar(listedCharacter(c[i].unicode()));
    }
    return text;
}

QString multiLineWidgetText(std::u16string_view modelText, bool* roundTrips) {
    // One pass, a character at a time: every character but the few line breaks takes one
    // test, so that a text of megabytes takes about as long as copying it.
    QString widgetText(static_cast<qsizetype>(modelText.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(widgetText.data());
    const char16_t* in = modelText.data();
    const std::size_t size = modelText.size();
    std::size_t length = 0;
    bool exact = true;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = in[i];
        const bool lineBreak = c <= u'\r' ? c == u'\r' || c == u'\n'
                                          : (c & 0xFFFEU) == 0x2028U || (c & 0xFFFEU) == 0xFDD0U;
        if (!lineBreak) {
            out[length++] = c;
            continue;
        }
        out[length++] = u'\n';
        if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n') {
            ++i;  // CR LF: one line end
            continue;
        }
        exact = false;  // a lone CR or LF, or another line break
    }
    widgetText.truncate(static_cast<qsizetype>(length));
    if (roundTrips != nullptr) {
        *roundTrips = exact;
    }
    return widgetText;
}

std::u16string multiLineFromWidget(const QString& widgetText) {
    const auto isLineBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator;
    };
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
