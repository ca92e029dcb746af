#pragma once
// The about window: a borderless picture that stays above other windows, fades in over
// 255 steps of a 2 ms timer each time it is shown, and hides itself when clicked, giving
// the main window its input back.

#include <cstdint>
#include <functional>
#include <span>

#include <QTimer>
#include <QWidget>

#include "ui/about/picture_control.h"

namespace tarnwick::ui {

class TForm2 : public QWidget {
public:
    // giveInputBack runs after a click has hidden the window; the main window passes a
    // function that enables itself again.
    explicit TForm2(std::function<void()> giveInputBack);
    // The same window showing the given JPEG data instead of the built-in picture. Data
    // that cannot be decoded leaves the window blank, at its full size.
    TForm2(std::span<const std::uint8_t> picture, std::function<void()> giveInputBack);

    // Makes the window visible and brings it to the front; hides it again. Hidden, the
    // window keeps its place, its picture and its fade state.
    void Show();
    void Close();

    // The window's opacity, 0 fully transparent to 255 opaque. A new value reaches the
    // window system at once, also while the window is on screen.
    std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(std::uint8_t value);

    const QTimer& Timer1() const { return timer1_; }
    QTimer& Timer1() { return timer1_; }
    const PictureControl& Image1() const { return image1_; }

    // Handlers. Sender is the object that raised the event; none of them uses it.
    void FormShow(QObject* Sender);    // the window is about to become visible
    void Timer1Timer(QObject* Sender);  // a tick of the fade
    void Image1Click(QObject* Sender);  // a left click anywhere on the picture

    static constexpr int kPictureWidth = 300;
    static constexpr int kPictureHeight = 250;
    static constexpr int kFadeStepMilliseconds = 2;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CentreOnScreen();

    std::function<void()> giveInputBack_;
    std::uint8_t alphaBlendValue_ = 0;
    bool placed_ = false;  // centred at the first showing; later showings keep the place
    QTimer timer1_;
    PictureControl image1_{this};
};

}  // namespace tarnwick::ui
