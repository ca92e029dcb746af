#include "ui/about/about_window.h"

#include <utility>

#include <QCloseEvent>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QtGlobal>

#include "assets/about_picture.h"
#include "ui/about/jpeg_decode.h"

namespace tarnwick::ui {

TForm2::TForm2(std::function<void()> giveInputBack)
    : TForm2(assets::AboutPicture(), std::move(giveInputBack)) {}

TForm2::TForm2(std::span<const std::uint8_t> picture, std::function<void()> giveInputBack)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      giveInputBack_(std::move(giveInputBack)) {
    setWindowTitle(QStringLiteral("Form2"));
    // Never the window whose closing ends the program: that is the main window's part.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The button face shows wherever the picture does not cover the window.
    setAutoFillBackground(true);

    QSize size(kPictureWidth, kPictureHeight);
    JpegDecoding decoded = DecodeJpeg(picture);
    if (decoded.image.isNull()) {
        qWarning("The about window stays blank: %s", decoded.error.c_str());
    } else {
        size = decoded.image.size();
        image1_.SetPicture(QPixmap::fromImage(std::move(decoded.image)));
    }
    setFixedSize(size);
    image1_.setGeometry(0, 0, size.width(), size.height());
    image1_.OnClick = [this] { Image1Click(&image1_); };

    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(kFadeStepMilliseconds);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1Timer(&timer1_); });

    SetAlphaBlendValue(0);
}

void TForm2::Show() {
    show();
    raise();
}

// Closing this window only hides it: the native window, the picture and the fade stay.
void TForm2::Close() { hide(); }

void TForm2::SetAlphaBlendValue(std::uint8_t value) {
    alphaBlendValue_ = value;
    setWindowOpacity(value / 255.0);
    // Qt queues a new opacity for the window system and sends it with its next flush. A
    // repaint flushes at once and, unlike a sync, does not run the event loop inside this
    // handler: each step of a fade reaches the screen as it is taken.
    if (isVisible()) {
        repaint();
    }
}

void TForm2::FormShow(QObject*) {
    SetAlphaBlendValue(0);
    // Enabling a running timer must not restart its rhythm.
    if (!timer1_.isActive()) {
        timer1_.start();
    }
}

void TForm2::Timer1Timer(QObject*) {
    if (alphaBlendValue_ == 255) {
        timer1_.stop();
    } else {
        SetAlphaBlendValue(static_cast<std::uint8_t>(alphaBlendValue_ + 1));
    }
}

void TForm2::Image1Click(QObject*) {
    // The fade timer is left alone: cut short, it runs on unseen up to 255.
    Close();
    if (giveInputBack_) {
        giveInputBack_();
    }
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again by the window system (after being minimised, say), not by the program.
    if (event->spontaneous()) {
        return;
    }
    // This runs before the window reaches the screen, so every showing starts transparent,
    // and the first one starts centred.
    FormShow(this);
    if (!placed_) {
        CentreOnScreen();
        placed_ = true;
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    // A close that does not come from a click: the window manager's close key, say. The
    // main window is waiting for this window to give its input back, so take it as a click
    // instead of leaving the main window locked.
    event->ignore();
    Image1Click(this);
}

void TForm2::CentreOnScreen() {
    const QScreen* target = screen();
    if (target == nullptr) {
        return;
    }
    const QRect area = target->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

}  // namespace tarnwick::ui
