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

QString multiLineWidgetForm(std::u16string_view modelText, bool* roundTrips) {
    // Copied a line at a time up to each CR (found by Qt's vectorised search), so that a text
    // of megabytes takes about as long as copying it.
    const QStringView model(modelText.data(), static_cast<qsizetype>(modelText.size()));
    QString form(model.size(), Qt::Uninitialized);
    QChar* out = form.data();
    qsizetype length = 0;
    bool exact = true;
    for (qsizetype start = 0; start < model.size();) {
        const qsizetype cr = model.indexOf(u'\r', start);
        const qsizetype end = cr < 0 ? model.size() : cr;
        const QStringView line = model.sliced(start, end - start);
        exact = exact && !line.contains(u'\n');  // no lone LF
        std::copy(line.begin(), line.end(), out + length);
        length += line.size();
        if (cr < 0) {
            break;
        }
        out[length++] = u'\n';
        const bool lineFeedFollows = cr + 1 < model.size() && model[cr + 1] == u'\n';
        exact = exact && lineFeedFollows;  // no lone CR
        start = lineFeedFollows ? cr + 2 : cr + 1;
    }
    form.truncate(length);
    for (const char16_t lineBreak : {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        if (form.contains(QChar(lineBreak))) {
            exact = false;
            form.replace(QChar(lineBreak), u'\n');
        }
    }
    if (roundTrips != nullptr) {
        *roundTrips = exact;
    }
    return form;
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
