/*
 * Checks the embedded about picture. Its JPEG header must describe a progressive 300 by 250 image
 * with three 8-bit components, and its decoded pixels must show the expected kinds of colour in
 * set regions. Each region check counts matching pixels against a threshold rather than comparing
 * exact values, so small differences between decoders do not fail it.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include "assets/about_picture.h"
#include "ui/about/jpeg_decode.h"

namespace tarnwick::ui {
namespace {

TEST(AboutPicture, IsAProgressive300By250JpegWithThree8BitComponents) {
    const JpegInfo info = ReadJpegInfo(assets::AboutPicture());
    ASSERT_EQ(info.error, "");
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 250);
    EXPECT_EQ(info.components, 3);
    EXPECT_EQ(info.bitsPerSample, 8);
    EXPECT_TRUE(info.progressive);
}

// Both edges are inclusive, since QRect::right() and bottom() are left+width-1 and top+height-1.
// So QRect(0, 0, 300, 60) visits exactly 300×60 = 18000 pixels.
int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& match) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += match(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Where the picture's parts are meant to be, and what colours they are made of.
TEST(AboutPicture, ShowsItsPartsOnAWhiteGround) {
    const JpegDecoding decoded = DecodeJpeg(assets::AboutPicture());
    ASSERT_EQ(decoded.error, "");
    const QImage& picture = decoded.image;
    ASSERT_EQ(picture.size(), QSize(300, 250));

    const auto white = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    const auto dark = [](QColor c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; };
    const auto blueGreen = [](QColor c) {
        return c.green() > 110 && c.blue() > 110 && c.red() < 90;
    };
    // Grey here means middle brightness (HSV value 91 to 199) with little colour (saturation under
    // 25). The bottom strip must contain such pixels and no saturated ones.
    const auto grey = [](QColor c) {
        return c.value() > 90 && c.value() < 200 && c.hsvSaturation() < 25;
    };
    const auto saturated = [](QColor c) { return c.hsvSaturation() > 80 && c.value() > 60; };

    for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 249), QPoint(299, 249)}) {
        EXPECT_TRUE(white(picture.pixelColor(corner))) << corner.x() << "," << corner.y();
    }
    const QRect word(0, 0, 300, 60);
    EXPECT_GT(CountPixels(picture, word, dark), 2000) << "the product word at the top";
    const QRect middle(60, 60, 180, 120);
    EXPECT_GT(CountPixels(picture, middle, blueGreen), 500) << "the glass";
    EXPECT_GT(CountPixels(picture, middle, saturated), 1500) << "the coloured badges";
    const QRect lowerLeft(5, 170, 90, 55);
    EXPECT_GT(CountPixels(picture, lowerLeft, [](QColor c) { return c.value() < 180; }), 300)
        << "the dots";
    EXPECT_GT(CountPixels(picture, lowerLeft, white), 1500) << "the gaps between the dots";
    const QRect bottomLine(0, 234, 300, 16);
    EXPECT_GT(CountPixels(picture, bottomLine, grey), 150) << "the small print";
    EXPECT_EQ(CountPixels(picture, bottomLine, saturated), 0) << "the small print is grey";
}

}  // namespace
}  // namespace tarnwick::ui
