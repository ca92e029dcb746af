#pragma once
// A style that draws an edit box's sunken panel once per size and state and then copies the
// picture. The panel of the usual style is an antialiased rounded frame, which costs more
// to draw than the text inside it; the number boxes repaint on every tick of a
// measurement, and their panels never change between ticks. Everything else is the
// application style's own.

#include <QPixmap>
#include <QProxyStyle>

#include <vector>

namespace tarnwick::ui {

class CachedPanelStyle : public QProxyStyle {
public:
    // Draws for the application style at the time of construction.
    CachedPanelStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    struct Panel {
        QSize size;
        int state = 0;
        qint64 palette = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        qreal ratio = 1.0;
        QPixmap picture;
    };
    static constexpr std::size_t kMaxPanels = 8;  // a few states of one or two sizes
    mutable std::vector<Panel> panels_;
};

}  // namespace tarnwick::ui
