/*
 * Builds the toolkit's controls on Qt widgets, each placed through Place at client coordinates and
 * then given its defaults. Buttons forward Qt's clicked signal to an optional OnClick callback,
 * and glyph buttons add a kind and an icon. Radio groups own and stack their radio buttons and
 * report which one is checked. A labeled edit creates its label as a sibling above the box and
 * gives the box its own CachedPanelStyle, so its panel is drawn once and then copied.
 */
#include "ui/toolkit/controls.h"

#include <algorithm>

namespace tarnwick::ui {
namespace {

// WA_NoMousePropagation keeps a mouse event that the control does not handle, a double-click
// included, from passing on to the parent.
void Place(QWidget& control, Bounds bounds) {
    control.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    control.setAttribute(Qt::WA_NoMousePropagation);
}

}  // namespace

TLabel::TLabel(QWidget* parent, Bounds bounds, std::string_view caption)
    : QLabel(ToQString(caption), parent) {
    Place(*this, bounds);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels size themselves to their text: the layout's widths fit the face it was drawn
    // for, and ours may run wider.
    resize(sizeHint().width(), bounds.height);
}

TButton::TButton(QWidget* parent, Bounds bounds, std::string_view caption)
    : QPushButton(ToQString(caption), parent) {
    Place(*this, bounds);
    // A push button with the focus takes Enter itself, before the window's default button.
    setAutoDefault(true);
    // OnClick is read at each click, so it can be assigned or cleared after construction; while it
    // is empty a click does nothing.
    QObject::connect(this, &QPushButton::clicked, [this] {
        if (OnClick) OnClick();
    });
}

void TButton::SetCaption(std::string_view caption) { setText(ToQString(caption)); }

TBitBtn::TBitBtn(QWidget* parent, Bounds bounds, std::string_view caption, BitBtnKind kind)
    : TButton(parent, bounds, caption), kind_(kind) {}

void TBitBtn::SetGlyph(const QIcon& glyph, int size) {
    setIcon(glyph);
    setIconSize({size, size});
}

TCheckBox::TCheckBox(QWidget* parent, Bounds bounds, std::string_view caption, bool checked)
    : QCheckBox(ToQString(caption), parent) {
    Place(*this, bounds);
    setChecked(checked);
}

TProgressBar::TProgressBar(QWidget* parent, Bounds bounds) : QProgressBar(parent) {
    Place(*this, bounds);
    setOrientation(Qt::Vertical);
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);  // holds a place in the tab order, never the focus
}

void TProgressBar::SetPosition(int position) {
    // For example, with the default range 0..100, SetPosition(150) shows 100 and SetPosition(-5)
    // shows 0.
    setValue(std::clamp(position, minimum(), maximum()));
}

TTrackBar::TTrackBar(QWidget* parent, Bounds bounds, int min, int max, int position)
    : QSlider(Qt::Horizontal, parent) {
    Place(*this, bounds);
    setRange(min, max);
    setValue(position);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBelow);
    setPageStep(1);
}

TRadioGroup::TRadioGroup(QWidget* parent, Bounds bounds, std::string_view caption,
                         std::initializer_list<std::string_view> items, int itemIndex)
    : QGroupBox(ToQString(caption), parent) {
    Place(*this, bounds);
    // Items start 16 pixels below the top of the frame, 17 apart, and are inset 8 on each side:
    // the third item's top is 50 and its width is bounds.width - 16.
    constexpr int kFirstTop = 16;
    constexpr int kItemHeight = 17;
    int top = kFirstTop;
    for (std::string_view item : items) {
        auto& button = *items_.emplace_back(std::make_unique<QRadioButton>(ToQString(item), this));
        button.setGeometry(8, top, bounds.width - 16, kItemHeight);
        button.setAttribute(Qt::WA_NoMousePropagation);
        top += kItemHeight;
    }
    // An index out of range, -1 included, leaves every item unchecked.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < items_.size()) {
        items_[static_cast<std::size_t>(itemIndex)]->setChecked(true);
    }
}

// Returns the index of the first checked item, or -1 when none is checked.
int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
}

QWidget* TRadioGroup::FocusTarget() const {
    return items_.empty() ? nullptr : items_.front().get();
}

TLabeledEdit::TLabeledEdit(QWidget* parent, Bounds bounds, std::string_view label, int spacing)
    : QLineEdit(parent),
      label_(parent, {bounds.left, bounds.top - spacing - kLabelHeight, 0, kLabelHeight}, label) {
    Place(*this, bounds);
    label_.setBuddy(this);
    panelStyle_ = std::make_unique<CachedPanelStyle>();
    setStyle(panelStyle_.get());
}

void TLabeledEdit::SetText(std::string_view text) {
    const QString next = ToQString(text);
    if (next != this->text()) setText(next);
}

}  // namespace tarnwick::ui
