#pragma once

#include <QPushButton>

namespace minamori {

// A push button whose caption wraps onto several lines at its width, as the window's long
// captions need. Lines break at blanks where the words between them fit, so that
// " 削除リストに従い 名前を仮変更する" breaks where its blank stands; a word wider than the
// button breaks between its characters. The caption is shown as plain text.
//
// Enter presses the focused button as Space does, once per key press (a key held down does
// not press it again and again).
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

    // The caption as drawn: its lines separated by "\n", before any break inside a word.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect textArea() const;

    QString caption_;
};

}  // namespace minamori
