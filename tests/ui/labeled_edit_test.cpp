// The number box: it must look exactly like a plain edit box, and setting the text it
// already shows must leave the box alone.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include "ui/toolkit/controls.h"

namespace tarnwick::ui {
namespace {

QImage Picture(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A box beside a plain QLineEdit of the same size and text on the same window; their
// pictures are compared pixel for pixel.
struct BoxAndPlainEdit {
    QWidget window;
    TLabeledEdit box{&window, {8, 24, 153, 21}, "Box"};
    QLineEdit plain{&window};

    BoxAndPlainEdit() {
        window.resize(400, 120);
        plain.setGeometry(184, 24, 153, 21);
        window.show();
    }
    void SetText(const char* text) {
        box.SetText(text);
        plain.setText(text);
    }
};

TEST(TLabeledEdit, LooksLikeAPlainEditBoxInEveryStateItIsShownIn) {
    BoxAndPlainEdit edits;
    struct Case {
        const char* text;
        bool enabled;
        bool readOnly;
    };
    // Repeated states come from the kept picture: the second round must match as well.
    const Case cases[] = {{"1234", true, false},   {"", true, false},    {"99.5", false, false},
                          {"7", true, true},       {"1234", true, false}, {"99.5", false, false}};
    for (const Case& c : cases) {
        edits.SetText(c.text);
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&edits.box), &edits.plain}) {
            edit->setEnabled(c.enabled);
            edit->setReadOnly(c.readOnly);
        }
        EXPECT_EQ(Picture(edits.box), Picture(edits.plain))
            << "text \"" << c.text << "\", enabled " << c.enabled << ", read-only " << c.readOnly;
    }
    // A new size draws a new panel.
    edits.box.resize(100, 30);
    edits.plain.resize(100, 30);
    EXPECT_EQ(Picture(edits.box), Picture(edits.plain)) << "after a resize";
}

TEST(TLabeledEdit, SettingTheSameTextKeepsTheSelection) {
    QWidget window;
    TLabeledEdit box(&window, {8, 24, 153, 21}, "Box");
    box.SetText("12345");
    box.setSelection(1, 2);
    box.SetText("12345");
    EXPECT_EQ(box.selectedText(), "23");
    box.SetText("123456");
    EXPECT_EQ(box.text(), "123456");
    EXPECT_FALSE(box.hasSelectedText()) << "a new text replaces the old one as before";
}

}  // namespace
}  // namespace tarnwick::ui
