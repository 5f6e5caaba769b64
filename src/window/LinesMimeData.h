#pragma once

#include <QFont>
#include <QMimeData>
#include <QString>
#include <QTextCharFormat>

namespace minamori {

// What a copy from a multi-line box gives: the selected text as the box's text has it (lines
// ended by "\n"), and, when asked for, the rich forms that a copy from a plain text box gives
// (HTML, OpenDocument), made from that text laid out one block per line.
class LinesMimeData : public QMimeData {
public:
    LinesMimeData(const QString& lines, const QFont& font, QTextCharFormat format);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString lines_;
    QFont font_;
    QTextCharFormat format_;
};

}  // namespace minamori
