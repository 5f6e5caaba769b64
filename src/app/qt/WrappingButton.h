#pragma once

#include <QPushButton>

namespace minamori {

// A push button whose caption wraps onto several lines at its width, as the window's long
// captions (" 削除リストに従い 名前を仮変更する") need. The caption is shown as plain text.
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

}  // namespace minamori
