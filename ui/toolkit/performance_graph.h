#pragma once
// TPerformanceGraph: a picture of one-pixel (StepSize-pixel) columns that moves from right
// to left by one column per Update, each column holding up to 16 points drawn as bars.

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

namespace tarnwick::ui {

// A colour laid out 0x00BBGGRR.
using TColor = std::uint32_t;

class TPerformanceGraph : public QWidget {
public:
    static constexpr int kPointsPerColumn = 16;

    explicit TPerformanceGraph(QWidget* parent = nullptr);

    int Width() const { return width(); }
    int StepSize() const { return stepSize_; }
    // A value below 1 is taken as 1. Redraws the whole picture from the kept points.
    void SetStepSize(int pixels);
    int GridSize() const { return gridSize_; }
    void SetGridSize(int pixels);
    int Gradient() const { return gradient_; }
    void SetGradient(int gradient);
    // The value that stands for the full height.
    std::int64_t Scale() const { return scale_; }

    // Records a point in the column under construction; nothing is drawn before the next
    // Update. Throws std::out_of_range on the 17th point of one column.
    void DataPoint(TColor colour, std::int32_t value);
    // Moves the picture one column left and draws the column just closed.
    void Update();

    // Raised when Update changes the scale.
    std::function<void()> OnScaleChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Point {
        TColor colour = 0;
        std::int32_t value = 0;
    };
    struct Column {
        std::array<Point, kPointsPerColumn> points{};
        int count = 0;
        std::int32_t largest = 0;  // of its points, or 0 when none is positive
    };

    int VisibleColumns(int step) const;
    void FullRedraw();
    void DrawBackground(int x);
    void DrawBars(const Column& column, int left);
    bool HasVerticalLine(int x) const;

    int stepSize_ = 1;
    int gridSize_ = 10;
    int gradient_ = 100;
    std::int64_t scale_ = 1000;
    QRgb foreColor_;
    QRgb backColor_;

    Column open_;
    // Newest at the back; at most VisibleColumns(stepSize_) + 1: the visible ones and the one
    // that has just moved out of view.
    std::deque<Column> kept_;

    // The picture is a ring: logical column x lives at physical column (origin_ + x) % width,
    // so a move by StepSize is a change of origin_, not a copy. 0 <= origin_ < width.
    QImage picture_;
    std::uint32_t* pixels_ = nullptr;  // picture_'s first row; the picture is never shared
    int stride_ = 0;                   // pixels from one row to the next
    int origin_ = 0;
    // Pixels moved since creation, modulo GridSize: places the vertical grid lines.
    int moved_ = 0;
};

}  // namespace tarnwick::ui
