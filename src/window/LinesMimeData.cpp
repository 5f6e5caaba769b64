/*
 * Offers copied lines as plain text, HTML and OpenDocument. The constructor stores the plain text
 * in the base class; a rich form is built anew from the kept lines, font and format at each
 * request, through a temporary document.
 */
#include "window/LinesMimeData.h"

#include <utility>

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

namespace minamori {
namespace {

const QString kPlainTextMime = QStringLiteral("text/plain");
const QString kHtmlMime = QStringLiteral("text/html");
const QString kOdfMime = QStringLiteral("application/vnd.oasis.opendocument.text");

}  // namespace

LinesMimeData::LinesMimeData(const QString& lines, const QFont& font, QTextCharFormat format)
    : lines_(lines), font_(font), format_(std::move(format)) {
    // Only this copy loses its no-break spaces; lines_ keeps them for the rich forms.
    QString plain = lines;
    plain.replace(QChar::Nbsp, u' ');  // as QTextDocumentFragment::toPlainText gives it
    setText(plain);
}

QStringList LinesMimeData::formats() const {
    // The base class holds the plain text alone, so the rich types have to be announced here.
    return {kPlainTextMime, kHtmlMime, kOdfMime};
}

bool LinesMimeData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant LinesMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kHtmlMime && mimeType != kOdfMime) {
        return QMimeData::retrieveData(mimeType, type);
    }
    QTextDocument document;
    document.setDefaultFont(font_);
    QTextCursor cursor(&document);
    cursor.insertText(lines_, format_);
    const QTextDocumentFragment fragment(&document);
    if (mimeType == kHtmlMime) {
        return fragment.toHtml().toUtf8();
    }
    QBuffer buffer;
    QTextDocumentWriter writer(&buffer, "ODF");
    writer.write(fragment);
    return buffer.data();
}

}  // namespace minamori
