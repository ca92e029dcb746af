/*
 * Drives the about window TForm2 through its life. It starts hidden and transparent; Show starts a
 * 2 ms timer, and each tick raises the alpha by one until 255. A left click or a close request
 * hides the window and calls the callback given at construction once. The fixture counts those
 * calls in inputGivenBack, and Tick calls the timer handler directly so fade steps can be counted
 * exactly, while RunEventsUntil lets the real timer run. The last test builds the window from a
 * truncated picture.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScreen>
#include <QSignalBlocker>
#include <QTest>

#include "assets/about_picture.h"
#include "tests/about/jpeg_fixtures.h"
#include "ui/about/about_window.h"
#include "ui/about/jpeg_decode.h"

namespace tarnwick::ui {
namespace {

using namespace tarnwick::ui::testing;

// Runs the event loop until done() holds or the time is up; says whether it holds.
bool RunEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    // done() is checked once more after the loop, so a condition that turned true on the last pass
    // still counts. Each processEvents call handles events for at most 5 ms.
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

const QPoint kMiddle(150, 125);

class AboutWindow : public ::testing::Test {
protected:
    QWidget* PictureAt(QPoint at) { return form.childAt(at); }
    // Steps the fade by hand. The real 2 ms timer stays armed, as the window leaves it, but
    // its ticks are held back meanwhile: one that slipped in would add a step of its own.
    void Tick(int times) {
        const QSignalBlocker byHandOnly(&form.Timer1());
        for (int i = 0; i < times; ++i) {
            form.Timer1Timer(nullptr);
        }
    }
    QPoint ScreenCentred() const {
        const QRect screen = form.screen()->geometry();
        // Top-left corner that centres a 300 by 250 window; on a 1920 by 1080 screen at the origin
        // that is (810, 415).
        return {screen.x() + (screen.width() - 300) / 2, screen.y() + (screen.height() - 250) / 2};
    }

    int inputGivenBack = 0;
    // Declared after inputGivenBack, so the counter the callback captures is built first. Each
    // time the window gives input back, the counter goes up by one.
    TForm2 form{[this] { ++inputGivenBack; }};
};

TEST_F(AboutWindow, StartsHiddenTransparentAndIdleAt300By250WithoutFrameAndOnTop) {
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.AlphaBlendValue(), 0);
    EXPECT_EQ(form.windowOpacity(), 0.0);
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(form.Timer1().interval(), 2);
    EXPECT_EQ(form.Timer1().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form.size(), QSize(300, 250));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The picture covers the whole window, so every click lands on it.
    for (const QPoint at : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 249), QPoint(299, 249)}) {
        EXPECT_EQ(PictureAt(at), &form.Image1()) << at.x() << "," << at.y();
    }
}

TEST_F(AboutWindow, FadeTakes255StepsAndThe256thTickStopsTheTimerAt255) {
    form.Show();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.AlphaBlendValue(), 0);
    EXPECT_TRUE(form.Timer1().isActive());
    // Each hand tick adds exactly one to the alpha, and opacity follows as alpha/255; after step
    // 128, for example, opacity×255 rounds back to 128.
    for (int step = 1; step <= 255; ++step) {
        Tick(1);
        ASSERT_EQ(form.AlphaBlendValue(), step);
        ASSERT_EQ(qRound(form.windowOpacity() * 255), step);
        ASSERT_TRUE(form.Timer1().isActive()) << "stopped after step " << step;
    }
    // The 256th tick finds the alpha already at 255, so it stops the timer and leaves the value
    // there.
    Tick(1);
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    EXPECT_EQ(form.windowOpacity(), 1.0);
}

TEST_F(AboutWindow, TimerDrivesTheFadeStepByStepToOpaque) {
    form.Show();
    std::vector<int> seen;
    // Samples the alpha on every pass while the real timer runs. Samples that never go down, with
    // at least one strictly between 0 and 255, show a gradual fade rather than a jump.
    ASSERT_TRUE(RunEventsUntil([&] {
        seen.push_back(form.AlphaBlendValue());
        return !form.Timer1().isActive();
    }));
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 255; }));
}

TEST_F(AboutWindow, ClickHidesGivesInputBackAndLeavesTheFadeToRunOnUnseen) {
    form.Show();
    Tick(100);
    QTest::mouseClick(PictureAt(kMiddle), Qt::LeftButton, {}, kMiddle);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(inputGivenBack, 1);
    EXPECT_TRUE(form.Timer1().isActive());
    // At least 100 from the hand ticks; the real timer can only raise it further, and it has not
    // finished.
    EXPECT_GE(form.AlphaBlendValue(), 100);
    EXPECT_LT(form.AlphaBlendValue(), 255);

    // Once the window is hidden, the real timer is left to finish the fade; the window stays
    // hidden and the callback is not called again.
    ASSERT_TRUE(RunEventsUntil([&] { return !form.Timer1().isActive(); }));
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(inputGivenBack, 1);
}

// The window manager's close key, for one, must not leave the main window locked.
TEST_F(AboutWindow, CloseRequestHidesAndGivesInputBackLikeAClick) {
    form.Show();
    Tick(10);
    QCloseEvent request;
    QCoreApplication::sendEvent(&form, &request);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(inputGivenBack, 1);
    EXPECT_TRUE(form.Timer1().isActive());
    // Exactly 10, because no event loop ran after the hand ticks, so the real timer added nothing.
    EXPECT_EQ(form.AlphaBlendValue(), 10);
}

TEST_F(AboutWindow, OnlyALeftClickOnThePictureCloses) {
    struct Gesture {
        const char* what;
        std::function<void(QWidget*)> send;
    };
    const Gesture gestures[] = {
        {"right click", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, kMiddle); }},
        {"middle click", [](QWidget* w) { QTest::mouseClick(w, Qt::MiddleButton, {}, kMiddle); }},
        {"left press, release off the picture",
         [](QWidget* w) {
             QTest::mousePress(w, Qt::LeftButton, {}, kMiddle);
             // (320, 125) lies to the right of the 300-pixel-wide picture, so the release happens
             // off it.
             QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(320, 125));
         }},
    };
    form.Show();
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        gesture.send(PictureAt(kMiddle));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(inputGivenBack, 0);
    }
}

TEST_F(AboutWindow, ShowingAgainStartsFromZeroAtThePlaceOfTheFirstShowing) {
    form.Show();
    const QPoint first = form.pos();
    EXPECT_EQ(first, ScreenCentred());

    struct Run {
        const char* what;
        int ticks;
    };
    // 256 ticks complete the fade and stop the timer, while 40 leave it partway. Either way, the
    // next Show restarts at zero in the same place.
    for (const Run run : {Run{"fade finished", 256}, Run{"fade cut short", 40}}) {
        SCOPED_TRACE(run.what);
        Tick(run.ticks);
        form.Image1Click(nullptr);
        ASSERT_FALSE(form.isVisible());

        form.Show();
        EXPECT_EQ(form.AlphaBlendValue(), 0);
        EXPECT_EQ(form.windowOpacity(), 0.0);
        EXPECT_TRUE(form.Timer1().isActive());
        EXPECT_EQ(form.pos(), first);
    }
}

TEST_F(AboutWindow, IsCentredOnlyAtTheFirstShowing) {
    form.Show();
    form.Image1Click(nullptr);
    const QPoint elsewhere(10, 20);
    form.move(elsewhere);
    form.Show();
    EXPECT_EQ(form.pos(), elsewhere);
}

TEST_F(AboutWindow, ShowsItsPicturePixelForPixel) {
    const QImage expected = DecodeJpeg(assets::AboutPicture()).image;
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(form.grab().toImage().convertToFormat(QImage::Format_RGB888), expected);
}

TEST(AboutWindowWithDamagedPicture, IsBlankAtFullSizeAndStillClosesOnAClick) {
    // Half the bytes make a cut-off JPEG that does not decode to an image.
    const Bytes damaged = FirstBytes(assets::AboutPicture(), assets::AboutPicture().size() / 2);
    int inputGivenBack = 0;
    TForm2 form(damaged, [&] { ++inputGivenBack; });
    EXPECT_EQ(form.size(), QSize(300, 250));
    EXPECT_TRUE(form.Image1().Picture().isNull());

    const QImage shown = form.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(300, 250));
    // Every grabbed pixel must equal the window's background colour, so nothing of the half
    // picture is drawn.
    const QRgb face = form.palette().color(QPalette::Window).rgb();
    int other = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            other += shown.pixel(x, y) != face ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0) << "pixels that are not the window's background";

    form.Show();
    QTest::mouseClick(form.childAt(kMiddle), Qt::LeftButton, {}, kMiddle);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(inputGivenBack, 1);
}

}  // namespace
}  // namespace tarnwick::ui
