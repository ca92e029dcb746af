#pragma once
// The glyphs of the main window's three picture buttons, drawn in code: a green check mark
// (Start), a red cross (Stop) and a blue-green question mark (help). Each has a greyed
// variant that the button shows while it is disabled.

#include <QIcon>
#include <QImage>

namespace tarnwick::ui {

enum class GlyphKind {
    Yes,     // green check mark
    Cancel,  // red cross
    Help,    // blue-green question mark
};

// Edge of a glyph in device-independent pixels.
inline constexpr int kGlyphSize = 18;

// The glyph in colour on a transparent ground, kGlyphSize * devicePixelRatio pixels square
// and tagged with that ratio.
QImage DrawGlyph(GlyphKind kind, qreal devicePixelRatio = 1.0);

// The disabled look of a glyph: the same shape and transparency, in light greys only.
QImage GreyedGlyph(const QImage& glyph);

// Both variants as one icon: the colour glyph for QIcon::Normal (and Active, Selected),
// the greyed one for QIcon::Disabled.
QIcon GlyphIcon(GlyphKind kind, qreal devicePixelRatio = 1.0);

}  // namespace tarnwick::ui
