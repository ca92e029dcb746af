#include "ui/toolkit/performance_graph.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/toolkit/graph_scale.h"

namespace tarnwick::ui {
namespace {

QRgb ToQRgb(TColor colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

constexpr TColor kGreen = 0x008000;
constexpr TColor kBlack = 0x000000;

}  // namespace

TPerformanceGraph::TPerformanceGraph(QWidget* parent)
    : QWidget(parent), foreColor_(ToQRgb(kGreen)), backColor_(ToQRgb(kBlack)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);  // a double-click on the graph stays here
    FullRedraw();
}

int TPerformanceGraph::VisibleColumns(int step) const {
    return std::max((width() + step - 1) / step, 1);
}

void TPerformanceGraph::SetStepSize(int pixels) {
    const int step = std::max(pixels, 1);
    // A column that had already moved out of view stays out: re-laid at another step it
    // would come back into the picture.
    const auto keep = static_cast<std::size_t>(
        std::min(VisibleColumns(stepSize_), VisibleColumns(step) + 1));
    while (kept_.size() > keep) kept_.pop_front();
    stepSize_ = step;
    FullRedraw();
    update();
}

void TPerformanceGraph::SetGridSize(int pixels) {
    gridSize_ = std::max(pixels, 1);
    moved_ %= gridSize_;
    FullRedraw();  // every grid line moves
    update();
}

void TPerformanceGraph::SetGradient(int gradient) {
    gradient_ = std::max(gradient, 1);  // takes effect with the next Update's scale
}

void TPerformanceGraph::DataPoint(TColor colour, std::int32_t value) {
    if (open_.count == kPointsPerColumn) {
        throw std::out_of_range("TPerformanceGraph::DataPoint: a column holds at most 16 points");
    }
    open_.points[static_cast<std::size_t>(open_.count++)] = {colour, value};
    open_.largest = std::max(open_.largest, value);
}

void TPerformanceGraph::Update() {
    const int w = picture_.width();
    const int step = stepSize_;

    // Move the picture and clear the strip freed at the right edge, grid included.
    if (w > 0) {
        origin_ = (origin_ + step % w) % w;
        moved_ = (moved_ + step % gridSize_) % gridSize_;
        for (int x = std::max(w - step, 0); x < w; ++x) DrawBackground(x);
    }

    // Close the column under construction; forget the oldest kept one.
    kept_.push_back(open_);
    open_ = Column{};
    while (kept_.size() > static_cast<std::size_t>(VisibleColumns(step) + 1)) kept_.pop_front();

    std::int32_t largest = 0;
    for (const Column& column : kept_) largest = std::max(largest, column.largest);
    const std::int64_t scale = GraphScale(largest, gradient_);
    if (scale == scale_) {
        DrawBars(kept_.back(), w - step);
    } else {
        scale_ = scale;
        if (OnScaleChange) OnScaleChange();
        FullRedraw();  // every bar changes height
    }
    update();
}

void TPerformanceGraph::paintEvent(QPaintEvent*) {
    // The ring is drawn in its two pieces: from origin_ to the right edge, then the rest.
    const int w = picture_.width();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_, origin_, 0, w - origin_, -1);
    if (origin_ > 0) painter.drawImage(w - origin_, 0, picture_, 0, 0, origin_, -1);
}

void TPerformanceGraph::resizeEvent(QResizeEvent*) {
    FullRedraw();  // the picture has a new size
}

void TPerformanceGraph::FullRedraw() {
    if (picture_.size() != size()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        pixels_ = reinterpret_cast<std::uint32_t*>(picture_.bits());
        stride_ = picture_.bytesPerLine() / 4;
    }
    origin_ = 0;
    const int w = picture_.width();
    const int h = picture_.height();
    if (w == 0 || h == 0) return;
    // Background and grid row by row: a plain row crossed by the vertical lines, or a
    // horizontal grid line.
    std::vector<std::uint32_t> plain(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        plain[static_cast<std::size_t>(x)] = HasVerticalLine(x) ? foreColor_ : backColor_;
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
        if (y > 0 && y % gridSize_ == 0) {
            std::fill_n(row, w, foreColor_);
        } else {
            std::copy(plain.begin(), plain.end(), row);
        }
    }
    int left = w - stepSize_;
    for (auto column = kept_.rbegin(); column != kept_.rend(); ++column, left -= stepSize_) {
        DrawBars(*column, left);
    }
}

bool TPerformanceGraph::HasVerticalLine(int x) const {
    // Column x entered at the right edge (w - 1 - x) pixels of movement ago; a vertical line
    // was drawn there whenever the movement count was a multiple of GridSize.
    const int age = (picture_.width() - 1 - x) % gridSize_;
    return (moved_ - age + gridSize_) % gridSize_ == 0;
}

void TPerformanceGraph::DrawBackground(int x) {
    const int h = picture_.height();
    const bool vertical = HasVerticalLine(x);
    std::uint32_t* pixel = pixels_ + (origin_ + x) % picture_.width();
    if (vertical) {
        for (int y = 0; y < h; ++y, pixel += stride_) *pixel = foreColor_;
        return;
    }
    // Horizontal grid lines every GridSize rows, the top edge excluded.
    for (int y = 0, sinceLine = 0; y < h; ++y, pixel += stride_) {
        *pixel = y > 0 && sinceLine == 0 ? foreColor_ : backColor_;
        if (++sinceLine == gridSize_) sinceLine = 0;
    }
}

void TPerformanceGraph::DrawBars(const Column& column, int left) {
    const int w = picture_.width();
    const int h = picture_.height();
    const int from = std::max(left, 0);
    const int to = std::min(left + stepSize_, w);
    if (from >= to) return;
    for (int i = 0; i < column.count; ++i) {
        const Point& point = column.points[static_cast<std::size_t>(i)];
        const int rows = BarRows(point.value, scale_, h);
        const QRgb colour = ToQRgb(point.colour);
        for (int x = from; x < to; ++x) {
            std::uint32_t* pixel = pixels_ + (origin_ + x) % w +
                                   static_cast<std::ptrdiff_t>(h - rows) * stride_;
            for (int y = h - rows; y < h; ++y, pixel += stride_) *pixel = colour;
        }
    }
}

}  // namespace tarnwick::ui
