#include "ui/toolkit/performance_graph.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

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

QImage TPerformanceGraph::Picture() const {
    const int w = picture_.width();
    QImage shown(picture_.size(), picture_.format());
    if (w == 0) return shown;
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture_, origin_, 0, w - origin_, -1);
    if (origin_ > 0) painter.drawImage(w - origin_, 0, picture_, 0, 0, origin_, -1);
    return shown;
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
    if (picture_.size() != size()) picture_ = QImage(size(), QImage::Format_RGB32);
    origin_ = 0;
    const int w = picture_.width();
    for (int x = 0; x < w; ++x) DrawBackground(x);
    int left = w - stepSize_;
    for (auto column = kept_.rbegin(); column != kept_.rend(); ++column, left -= stepSize_) {
        DrawBars(*column, left);
    }
}

std::uint32_t* TPerformanceGraph::Pixel(int x, int y) {
    const int physical = (origin_ + x) % picture_.width();
    return reinterpret_cast<std::uint32_t*>(picture_.scanLine(y)) + physical;
}

void TPerformanceGraph::DrawBackground(int x) {
    const int w = picture_.width();
    const int h = picture_.height();
    // Column x entered at the right edge (w - 1 - x) pixels of movement ago; a vertical line
    // was drawn there whenever the movement count was a multiple of GridSize.
    const int age = (w - 1 - x) % gridSize_;
    const bool vertical = (moved_ - age + gridSize_) % gridSize_ == 0;
    for (int y = 0; y < h; ++y) {
        const bool horizontal = y > 0 && y % gridSize_ == 0;
        *Pixel(x, y) = vertical || horizontal ? foreColor_ : backColor_;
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
        for (int y = h - rows; y < h; ++y) {
            for (int x = from; x < to; ++x) *Pixel(x, y) = colour;
        }
    }
}

}  // namespace tarnwick::ui
