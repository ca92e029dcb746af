// The graph's drawing rules, checked on the pixels the widget renders.
#include "ui/toolkit/performance_graph.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <stdexcept>

namespace tarnwick::ui {
namespace {

constexpr int kWidth = 153;
constexpr int kHeight = 200;
constexpr TColor kOrange = 0xAAFF;  // 0x00BBGGRR
const QRgb kOrangeRgb = qRgb(0xFF, 0xAA, 0x00);
const QRgb kGreen = qRgb(0, 0x80, 0);
const QRgb kBlack = qRgb(0, 0, 0);

class PerformanceGraphTest : public testing::Test {
protected:
    PerformanceGraphTest() {
        graph.resize(kWidth, kHeight);
        graph.SetStepSize(1);
        graph.SetGridSize(10);
        graph.SetGradient(100);
        graph.OnScaleChange = [this] { ++scaleChanges; };
    }

    void Add(std::int32_t value) {
        graph.DataPoint(kOrange, value);
        graph.Update();
    }

    QImage Shown() { return graph.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Rows of column x, counted up from the bottom edge, that have the bar colour.
    static int BarRowsAt(const QImage& image, int x) {
        int rows = 0;
        while (rows < image.height() && image.pixel(x, image.height() - 1 - rows) == kOrangeRgb) {
            ++rows;
        }
        return rows;
    }

    static int BarPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kOrangeRgb;
        }
        return count;
    }

    TPerformanceGraph graph;
    int scaleChanges = 0;
};

TEST_F(PerformanceGraphTest, EmptyGraphShowsBackgroundAndGrid) {
    const QImage image = Shown();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(graph.Scale(), 1000);
    // Horizontal lines every 10 pixels from the top edge, not on it.
    const int plainColumn = kWidth - 2;
    EXPECT_EQ(image.pixel(plainColumn, 0), kBlack);
    for (int y = 10; y < kHeight; y += 10) EXPECT_EQ(image.pixel(plainColumn, y), kGreen) << y;
    EXPECT_EQ(image.pixel(plainColumn, 15), kBlack);
    // Vertical lines 10 pixels apart.
    int verticals = 0;
    for (int x = 0; x < kWidth; ++x) verticals += image.pixel(x, 5) == kGreen;
    EXPECT_EQ(verticals, 16);
    EXPECT_EQ(BarPixels(image), 0);
}

TEST_F(PerformanceGraphTest, ZeroDrawsNothingButMovesThePicture) {
    Add(0);
    Add(30);
    const QImage before = Shown();
    Add(0);
    const QImage after = Shown();
    EXPECT_EQ(BarRowsAt(before, kWidth - 1), 61);
    EXPECT_EQ(BarRowsAt(after, kWidth - 1), 0);
    EXPECT_EQ(BarRowsAt(after, kWidth - 2), 61);
    // Everything, grid included, moved one pixel left.
    EXPECT_EQ(after.copy(0, 0, kWidth - 1, kHeight), before.copy(1, 0, kWidth - 1, kHeight));
}

TEST_F(PerformanceGraphTest, FirstPositivePointSwitchesTheScaleAndRedraws) {
    Add(0);
    EXPECT_EQ(graph.Scale(), 0);
    EXPECT_EQ(scaleChanges, 1);  // from the initial 1000
    Add(30);
    EXPECT_EQ(graph.Scale(), 100);
    EXPECT_EQ(scaleChanges, 2);
    const QImage image = Shown();
    EXPECT_EQ(BarRowsAt(image, kWidth - 1), 61);
    EXPECT_EQ(BarPixels(image), 61);
    Add(50);
    EXPECT_EQ(scaleChanges, 2);
    EXPECT_EQ(BarRowsAt(Shown(), kWidth - 1), 101);
}

TEST_F(PerformanceGraphTest, ScaleFallsBackToZeroWhenTheLastPositivePointLeavesTheKeptColumns) {
    Add(30);
    // 153 columns are visible and one more is kept: the 30 stays counted for 153 more
    // columns, out of view for the last of them.
    for (int i = 0; i < kWidth; ++i) Add(0);
    EXPECT_EQ(graph.Scale(), 100);
    EXPECT_EQ(BarPixels(Shown()), 0);
    const int changes = scaleChanges;
    Add(0);
    EXPECT_EQ(graph.Scale(), 0);
    EXPECT_EQ(scaleChanges, changes + 1);
}

TEST_F(PerformanceGraphTest, ScaleIsTheLargestKeptValueRoundedUpToTheGradient) {
    Add(30);
    Add(-400);  // negative values never raise it
    EXPECT_EQ(graph.Scale(), 100);
    Add(250);
    EXPECT_EQ(graph.Scale(), 300);
    // All bars are drawn again against the new scale: 30 of 300 is t = 20.
    const QImage image = Shown();
    EXPECT_EQ(BarRowsAt(image, kWidth - 1), 167);  // 250 / 300 * 200 = 166.67
    EXPECT_EQ(BarRowsAt(image, kWidth - 2), 0);
    EXPECT_EQ(BarRowsAt(image, kWidth - 3), 21);
}

TEST_F(PerformanceGraphTest, SeventeenthPointOfAColumnIsARangeError) {
    for (int i = 0; i < TPerformanceGraph::kPointsPerColumn; ++i) graph.DataPoint(kOrange, i);
    EXPECT_THROW(graph.DataPoint(kOrange, 1), std::out_of_range);
    graph.Update();
    EXPECT_NO_THROW(graph.DataPoint(kOrange, 1));  // the next column starts empty
}

TEST_F(PerformanceGraphTest, PointsOfOneColumnAreDrawnInOrder) {
    graph.DataPoint(kOrange, 50);
    graph.DataPoint(0x0000FF, 20);  // red, drawn over the lower part of the orange bar
    graph.Update();
    const QImage image = Shown();
    EXPECT_EQ(image.pixel(kWidth - 1, kHeight - 1), qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(kWidth - 1, kHeight - 41), qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(kWidth - 1, kHeight - 42), kOrangeRgb);
}

// The common Update draws one column into the moving picture; a full redraw draws every
// kept column from scratch. Both must give the same picture.
TEST_F(PerformanceGraphTest, ColumnByColumnDrawingMatchesAFullRedraw) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-10, 99);
    for (int i = 0; i < 400; ++i) {
        Add(value(random));
        if (i % 97 == 0) {
            const QImage stepped = Shown();
            graph.SetStepSize(1);  // forces the full redraw
            ASSERT_EQ(Shown(), stepped) << "after " << i + 1 << " points";
        }
    }
}

TEST_F(PerformanceGraphTest, WiderStepsMoveAndDrawWholeStrips) {
    Add(50);
    graph.SetStepSize(4);
    Add(30);
    const QImage image = Shown();
    for (int x = kWidth - 4; x < kWidth; ++x) EXPECT_EQ(BarRowsAt(image, x), 61) << x;
    // Setting the step re-laid the 50 at the new width; the Update moved it one step left.
    for (int x = kWidth - 8; x < kWidth - 4; ++x) EXPECT_EQ(BarRowsAt(image, x), 101) << x;
    EXPECT_EQ(BarPixels(image), 4 * 61 + 4 * 101);
    graph.SetStepSize(0);
    EXPECT_EQ(graph.StepSize(), 1);
}

}  // namespace
}  // namespace tarnwick::ui
