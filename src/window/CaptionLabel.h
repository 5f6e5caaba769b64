#pragma once

#include <QLabel>
#include <QStringList>

class QFontMetrics;

namespace minamori {

// A label whose caption wraps at its width only between words: Qt breaks Japanese text between
// any two characters ("ダブ" / "ルクリックで削除"), so the lines break where Japanese lets a line
// break between phrases ("ダブルクリックで" / "削除"), which takes in the caption's own breaks
// (after a blank, after "、", at a line end). A phrase wider than the label on its own breaks
// between its characters. Each line holds as much as fits. text() stays the caption, as it is
// read out; the caption is plain text.
class CaptionLabel : public QLabel {
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget* parent = nullptr);

    // The caption as drawn: its lines, without the blanks at their ends.
    QStringList shownLines() const;

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The lines of a caption broken between words to fit a width, as CaptionLabel draws them.
QStringList captionLines(const QString& caption, const QFontMetrics& metrics, int width);

}  // namespace minamori
