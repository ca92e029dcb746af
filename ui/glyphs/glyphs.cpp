#include "ui/glyphs/glyphs.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

namespace tarnwick::ui {
namespace {

// A stroke drawn twice, a dark wide pen under a bright narrow one, so that the mark keeps
// its edge on any button face.
void DrawBevelledStroke(QPainter& painter, const QPainterPath& path, QColor dark, QColor bright) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(bright, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void DrawCheckMark(QPainter& painter) {
    QPainterPath path;
    path.moveTo(3.5, 9.5);
    path.lineTo(7.5, 13.5);
    path.lineTo(14.5, 4.5);
    DrawBevelledStroke(painter, path, QColor(0, 110, 0), QColor(40, 200, 40));
}

void DrawCross(QPainter& painter) {
    QPainterPath path;
    path.moveTo(4.5, 4.5);
    path.lineTo(13.5, 13.5);
    path.moveTo(13.5, 4.5);
    path.lineTo(4.5, 13.5);
    DrawBevelledStroke(painter, path, QColor(150, 0, 0), QColor(235, 45, 45));
}

void DrawQuestionMark(QPainter& painter) {
    const QColor dark(0, 100, 110);
    const QColor bright(0, 180, 190);
    QPainterPath hook;
    hook.moveTo(5.5, 6.0);
    // From the left of the bowl over its top and round to the bottom, clockwise.
    hook.arcTo(QRectF(5.5, 2.5, 7.0, 7.0), 180.0, -270.0);
    hook.lineTo(9.0, 11.0);
    DrawBevelledStroke(painter, hook, dark, bright);

    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawEllipse(QPointF(9.0, 14.8), 1.8, 1.8);
    painter.setBrush(bright);
    painter.drawEllipse(QPointF(9.0, 14.8), 0.9, 0.9);
}

}  // namespace

QImage DrawGlyph(GlyphKind kind, qreal devicePixelRatio) {
    const int edge = qRound(kGlyphSize * devicePixelRatio);
    QImage glyph(edge, edge, QImage::Format_ARGB32_Premultiplied);
    glyph.setDevicePixelRatio(devicePixelRatio);
    glyph.fill(Qt::transparent);

    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case GlyphKind::Yes: DrawCheckMark(painter); break;
    case GlyphKind::Cancel: DrawCross(painter); break;
    case GlyphKind::Help: DrawQuestionMark(painter); break;
    }
    return glyph;
}

QImage GreyedGlyph(const QImage& glyph) {
    // Straight alpha, so that each pixel's colour can be replaced without touching its
    // coverage.
    QImage greyed = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < greyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(greyed.scanLine(y));
        for (int x = 0; x < greyed.width(); ++x) {
            // Dark strokes become mid grey, bright ones light grey: the shape stays
            // readable but clearly switched off.
            const int level = 96 + qGray(row[x]) / 2;
            row[x] = qRgba(level, level, level, qAlpha(row[x]));
        }
    }
    return greyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QIcon GlyphIcon(GlyphKind kind, qreal devicePixelRatio) {
    const QImage glyph = DrawGlyph(kind, devicePixelRatio);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(glyph), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(GreyedGlyph(glyph)), QIcon::Disabled);
    return icon;
}

}  // namespace tarnwick::ui
