#include "ui/toolkit/cached_panel_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace tarnwick::ui {

CachedPanelStyle::CachedPanelStyle() : QProxyStyle(QApplication::style()->name()) {}

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Only a panel drawn straight onto the device is copied: under a transformation the
    // picture would be scaled or sheared where the direct drawing is not.
    if (element != PE_PanelLineEdit || frame == nullptr || painter->transform().type() > QTransform::TxTranslate ||
        option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const int state = static_cast<int>(option->state);
    const qint64 palette = option->palette.cacheKey();
    const int features = static_cast<int>(frame->features);
    auto match = std::find_if(panels_.begin(), panels_.end(), [&](const Panel& panel) {
        return panel.size == option->rect.size() && panel.state == state && panel.palette == palette &&
               panel.lineWidth == frame->lineWidth && panel.midLineWidth == frame->midLineWidth &&
               panel.features == features && panel.ratio == ratio;
    });
    if (match == panels_.end()) {
        // Drawn on transparency, the panel's antialiased edges keep their coverage as alpha
        // and blend with whatever lies under the box when copied.
        QImage image(option->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QStyleOptionFrame local(*frame);
            local.rect = QRect(QPoint(0, 0), option->rect.size());
            QPainter localPainter(&image);
            localPainter.setRenderHints(painter->renderHints());
            QProxyStyle::drawPrimitive(element, &local, &localPainter, widget);
        }
        if (panels_.size() == kMaxPanels) panels_.clear();
        panels_.push_back({option->rect.size(), state, palette, frame->lineWidth, frame->midLineWidth,
                           features, ratio, QPixmap::fromImage(std::move(image))});
        match = panels_.end() - 1;
    }
    painter->drawPixmap(option->rect.topLeft(), match->picture);
}

}  // namespace tarnwick::ui
