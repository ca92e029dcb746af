#pragma once
// A picture shown at the control's top-left corner that reports clicks of the left mouse
// button; where there is no picture, the parent's background shows through.

#include <functional>

#include <QPixmap>
#include <QWidget>

namespace tarnwick::ui {

class PictureControl : public QWidget {
public:
    explicit PictureControl(QWidget* parent);

    void SetPicture(QPixmap picture);
    const QPixmap& Picture() const { return picture_; }

    // Raised when the left button goes down and comes up again on the control.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool leftButtonDown_ = false;
};

}  // namespace tarnwick::ui
