/*
 * Checks the three 18 by 18 glyphs. Each drawn glyph must have more than 10 opaque pixels in its
 * own hue. Its greyed variant must keep each pixel's alpha while turning every visible pixel grey,
 * and the icon built from it must show only the greyed variant when disabled. A last case checks
 * that drawing at device pixel ratio 2 doubles the pixels but keeps the logical size.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/glyphs/glyphs.h"

namespace tarnwick::ui {
namespace {

struct GlyphCase {
    GlyphKind kind;
    const char* what;
    bool (*isItsColour)(QRgb);  // the hue the glyph is known by, strongly
};

// Each hue test needs the leading channel or channels to exceed each other channel by more than
// 60, so pale or near-grey pixels do not count.
const GlyphCase kGlyphs[] = {
    {GlyphKind::Yes, "green check mark",
     [](QRgb c) { return qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60; }},
    {GlyphKind::Cancel, "red cross",
     [](QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; }},
    {GlyphKind::Help, "blue-green question mark",
     [](QRgb c) { return qGreen(c) > qRed(c) + 60 && qBlue(c) > qRed(c) + 60; }},
};

int CountOpaque(const QImage& image, bool (*match)(QRgb)) {
    // Converted to non-premultiplied ARGB32 so the colour channels are compared as drawn rather
    // than scaled by alpha. Only pixels with alpha above 200 are counted.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = straight.pixel(x, y);
            count += (qAlpha(pixel) > 200 && match(pixel)) ? 1 : 0;
        }
    }
    return count;
}

// The three channels must be exactly equal; a pixel that is off by one in any channel is not grey.
bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

TEST(Glyphs, Are18By18InTheirColourWithAGreyedVariantOfTheSameShape) {
    for (const GlyphCase& glyph : kGlyphs) {
        SCOPED_TRACE(glyph.what);
        const QImage colour = DrawGlyph(glyph.kind);
        ASSERT_EQ(colour.size(), QSize(18, 18));
        EXPECT_GT(CountOpaque(colour, glyph.isItsColour), 10);

        const QImage greyed = GreyedGlyph(colour);
        ASSERT_EQ(greyed.size(), QSize(18, 18));
        const auto any = [](QRgb) { return true; };
        EXPECT_EQ(CountOpaque(greyed, any), CountOpaque(colour, any));
        const QImage straight = greyed.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                const QRgb pixel = straight.pixel(x, y);
                EXPECT_TRUE(qAlpha(pixel) == 0 || IsGrey(pixel)) << x << "," << y;
                EXPECT_EQ(qAlpha(pixel), qAlpha(colour.pixel(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(Glyphs, IconShowsTheGreyedVariantWhenDisabled) {
    for (const GlyphCase& glyph : kGlyphs) {
        SCOPED_TRACE(glyph.what);
        const QIcon icon = GlyphIcon(glyph.kind);
        const QImage normal = icon.pixmap(QSize(18, 18), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(18, 18), QIcon::Disabled).toImage();
        ASSERT_EQ(normal.size(), QSize(18, 18));
        ASSERT_EQ(disabled.size(), QSize(18, 18));
        EXPECT_GT(CountOpaque(normal, glyph.isItsColour), 10);
        EXPECT_EQ(CountOpaque(disabled, glyph.isItsColour), 0);
        EXPECT_EQ(CountOpaque(disabled, [](QRgb c) { return !IsGrey(c); }), 0);
    }
}

TEST(Glyphs, ScaleWithTheDevicePixelRatio) {
    const QImage doubled = DrawGlyph(GlyphKind::Help, 2.0);
    EXPECT_EQ(doubled.size(), QSize(36, 36));
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(18, 18));
}

}  // namespace
}  // namespace tarnwick::ui
