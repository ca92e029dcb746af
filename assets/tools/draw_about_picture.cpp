// Draws the about window's picture and writes it as a progressive JPEG:
//   draw_about_picture OUTPUT.jpg
// On a white ground: the product word at the top, a fan of processor badges under a
// blue-green magnifying glass in the middle, a dotted pattern at the lower left and one
// line of small grey print naming the makers across the bottom.

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtGlobal>

#include "ui/about/jpeg_encode.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 250;
constexpr int kJpegQuality = 92;

const QColor kInk(28, 32, 40);
const QColor kSmallPrint(128, 128, 128);
const QColor kGlassRim(0, 140, 140);
const QColor kGlassRimLight(60, 200, 195);

QFont PixelFont(int pixels, QFont::Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void DrawProductWord(QPainter& painter) {
    QFont font = PixelFont(46, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRect(0, 6, kWidth, 54), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("VORTALIN"));
}

// One processor badge centred on the origin: a dark package with pins on all four sides
// and a coloured die carrying a short mark.
void DrawBadge(QPainter& painter, QColor die, const QString& mark) {
    constexpr qreal kHalf = 19.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(185, 188, 195));
    for (int pin = 0; pin < 6; ++pin) {
        const qreal along = -kHalf + 5.0 + pin * 5.6;
        painter.drawRect(QRectF(along - 1.2, -kHalf - 4.0, 2.4, 4.0));  // top
        painter.drawRect(QRectF(along - 1.2, kHalf, 2.4, 4.0));         // bottom
        painter.drawRect(QRectF(-kHalf - 4.0, along - 1.2, 4.0, 2.4));  // left
        painter.drawRect(QRectF(kHalf, along - 1.2, 4.0, 2.4));         // right
    }

    QLinearGradient package(-kHalf, -kHalf, kHalf, kHalf);
    package.setColorAt(0.0, QColor(92, 98, 110));
    package.setColorAt(1.0, QColor(40, 44, 52));
    painter.setBrush(package);
    painter.setPen(QPen(QColor(25, 27, 32), 1.0));
    painter.drawRoundedRect(QRectF(-kHalf, -kHalf, 2 * kHalf, 2 * kHalf), 3.5, 3.5);

    QLinearGradient face(-10, -10, 10, 10);
    face.setColorAt(0.0, die.lighter(135));
    face.setColorAt(1.0, die.darker(120));
    painter.setBrush(face);
    painter.setPen(QPen(die.darker(160), 1.0));
    painter.drawRoundedRect(QRectF(-11.5, -11.5, 23.0, 23.0), 2.0, 2.0);

    painter.setPen(Qt::white);
    painter.setFont(PixelFont(9, QFont::Bold));
    painter.drawText(QRectF(-11.5, -11.5, 23.0, 23.0), Qt::AlignCenter, mark);
}

// The badges spread like a hand of cards about a point below the middle.
void DrawBadgeFan(QPainter& painter) {
    struct Badge {
        qreal angle;
        QColor die;
        const char* mark;
    };
    const std::array<Badge, 5> badges{{
        {-44.0, QColor(60, 150, 70), "64"},
        {-22.0, QColor(200, 120, 30), "x2"},
        {0.0, QColor(50, 110, 190), "FX"},
        {22.0, QColor(150, 60, 160), "64"},
        {44.0, QColor(190, 50, 50), "x2"},
    }};
    const QPointF pivot(150.0, 200.0);
    for (const Badge& badge : badges) {
        painter.save();
        painter.translate(pivot);
        painter.rotate(badge.angle);
        painter.translate(0.0, -86.0);
        DrawBadge(painter, badge.die, QString::fromLatin1(badge.mark));
        painter.restore();
    }
}

// A lens that enlarges what lies under it, with a blue-green rim and handle.
void DrawMagnifyingGlass(QPainter& painter, const QImage& scene) {
    const QPointF centre(164.0, 110.0);
    constexpr qreal kRadius = 33.0;

    QPainterPath lens;
    lens.addEllipse(centre, kRadius, kRadius);
    painter.save();
    painter.setClipPath(lens);
    painter.translate(centre);
    painter.scale(1.35, 1.35);
    painter.translate(-centre);
    painter.drawImage(0, 0, scene);
    painter.restore();

    QRadialGradient sheen(centre + QPointF(-12, -14), kRadius * 1.3);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 110));
    sheen.setColorAt(0.5, QColor(180, 235, 235, 40));
    sheen.setColorAt(1.0, QColor(0, 150, 150, 70));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawPath(lens);

    // The handle leaves the rim towards the lower right.
    const QPointF handleStart = centre + QPointF(kRadius * 0.72, kRadius * 0.72);
    const QPointF handleEnd = centre + QPointF(kRadius * 1.75, kRadius * 1.75);
    painter.setPen(QPen(QColor(0, 90, 95), 11.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handleStart, handleEnd);
    painter.setPen(QPen(QColor(0, 150, 150), 6.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handleStart, handleEnd);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGlassRim, 7.0));
    painter.drawEllipse(centre, kRadius, kRadius);
    painter.setPen(QPen(kGlassRimLight, 2.0));
    painter.drawEllipse(centre, kRadius - 1.5, kRadius - 1.5);
}

// A halftone corner: rows of dots that shrink towards the right and upwards.
void DrawDottedPattern(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 130, 150));
    constexpr int kColumns = 11;
    constexpr int kRows = 7;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const qreal fade = 1.0 - (column + (kRows - 1 - row)) / qreal(kColumns + kRows - 2);
            const qreal radius = 0.5 + 2.3 * fade;
            painter.drawEllipse(QPointF(12.0 + column * 7.5, 176.0 + row * 7.5), radius, radius);
        }
    }
}

void DrawSmallPrint(QPainter& painter) {
    painter.setFont(PixelFont(10, QFont::Normal));
    painter.setPen(kSmallPrint);
    painter.drawText(QRect(0, kHeight - 16, kWidth, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral(u"\u00A9 2026 the Tarnwick developers \u00B7 free software"));
}

QImage DrawPicture() {
    QImage scene(kWidth, kHeight, QImage::Format_RGB32);
    scene.fill(Qt::white);
    {
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        DrawBadgeFan(painter);
    }
    // The glass enlarges the badges alone, so it is drawn from a copy of them.
    const QImage badges = scene.copy();
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawMagnifyingGlass(painter, badges);
    DrawProductWord(painter);
    DrawDottedPattern(painter);
    DrawSmallPrint(painter);
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_about_picture OUTPUT.jpg\n");
        return 2;
    }
    // Fonts and painting need an application object, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);

    const auto jpeg = tarnwick::ui::EncodeJpeg(DrawPicture(), kJpegQuality,
                                               tarnwick::ui::JpegScans::Progressive);
    if (!jpeg.error.empty()) {
        std::fprintf(stderr, "draw_about_picture: %s\n", jpeg.error.c_str());
        return 1;
    }
    const std::string path = argv[1];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.bytes.data()),
              static_cast<std::streamsize>(jpeg.bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "draw_about_picture: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), jpeg.bytes.size());
    return 0;
}
