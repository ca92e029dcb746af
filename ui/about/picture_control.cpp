/*
 * Paints its pixmap unscaled at the top-left corner. It raises OnClick only for a left press
 * followed by a left release inside the control.
 */
#include "ui/about/picture_control.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

namespace tarnwick::ui {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {}

void PictureControl::SetPicture(QPixmap picture) {
    picture_ = std::move(picture);
    update();
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftButtonDown_ = true;
    }
    event->accept();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !leftButtonDown_) {
        return;
    }
    leftButtonDown_ = false;
    // The flag is cleared before the position test. A release outside the control therefore
    // cancels the click without raising anything.
    if (rect().contains(event->position().toPoint()) && OnClick) {
        OnClick();
    }
}

}  // namespace tarnwick::ui
