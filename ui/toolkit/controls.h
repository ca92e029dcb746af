#pragma once
// The standard controls the windows are made of, each placed at client coordinates (left,
// top) with a size. Every control keeps its mouse events to itself: a double-click on a
// control, a label included, never reaches the window under it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <QRadioButton>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/toolkit/cached_panel_style.h"
#include "ui/toolkit/text.h"

namespace tarnwick::ui {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, Bounds bounds, std::string_view caption);
};

class TButton : public QPushButton {
public:
    TButton(QWidget* parent, Bounds bounds, std::string_view caption);
    void SetCaption(std::string_view caption);
    std::function<void()> OnClick;
};

// What a glyph button is for; the window's default (Enter) and cancel (Esc) buttons are
// chosen by it.
enum class BitBtnKind { bkYes, bkCancel, bkHelp };

class TBitBtn : public TButton {
public:
    TBitBtn(QWidget* parent, Bounds bounds, std::string_view caption, BitBtnKind kind);
    BitBtnKind Kind() const { return kind_; }
    // The icon's Disabled picture is shown while the button is disabled.
    void SetGlyph(const QIcon& glyph, int size);

private:
    BitBtnKind kind_;
};

class TCheckBox : public QCheckBox {
public:
    TCheckBox(QWidget* parent, Bounds bounds, std::string_view caption, bool checked);
    bool Checked() const { return isChecked(); }
};

// A level bar; vertical and continuous, Min 0 and Max 100 unless set otherwise.
class TProgressBar : public QProgressBar {
public:
    TProgressBar(QWidget* parent, Bounds bounds);
    int Position() const { return value(); }
    // Clamped to Min..Max.
    void SetPosition(int position);
};

// A horizontal slider with a tick mark at every position, below the slider.
class TTrackBar : public QSlider {
public:
    TTrackBar(QWidget* parent, Bounds bounds, int min, int max, int position);
    int Position() const { return value(); }
};

// A framed group of radio buttons, one per item, stacked inside the frame.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(QWidget* parent, Bounds bounds, std::string_view caption,
                std::initializer_list<std::string_view> items, int itemIndex);
    int ItemIndex() const;
    // The group itself never takes the focus; its first item does, for the tab order. Null
    // for a group without items.
    QWidget* FocusTarget() const;

private:
    // Children of the group, destroyed before it.
    std::vector<std::unique_ptr<QRadioButton>> items_;
};

// An edit box with its label above it, left-aligned, `spacing` pixels apart. The label is a
// sibling control on the same parent, owned by the box and destroyed with it.
class TLabeledEdit : public QLineEdit {
public:
    static constexpr int kLabelHeight = 13;
    TLabeledEdit(QWidget* parent, Bounds bounds, std::string_view label, int spacing = 3);
    TLabel& EditLabel() { return label_; }
    // Setting the text the box already shows changes nothing (no repaint, the cursor and
    // selection stay).
    void SetText(std::string_view text);

private:
    TLabel label_;
    // Destroyed before the box; Qt then falls back to the application style.
    std::unique_ptr<CachedPanelStyle> panelStyle_;
};

}  // namespace tarnwick::ui
