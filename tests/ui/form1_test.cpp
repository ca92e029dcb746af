// The main window on Qt's offscreen platform.
#include "ui/main_window/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/main_window/clear_graph.h"

namespace tarnwick::ui {
namespace {

// Counters that stand still and a time-stamp counter that moves a fixed step per read.
class StillCounters : public engine::CounterAccess {
public:
    // Records each write in order and reports success. Tests compare the size of this list before
    // and after an action to tell whether Start reached the counters.
    bool WriteMsr(std::uint32_t index, std::uint64_t value) override {
        writes.push_back({index, value});
        return true;
    }
    // Each read adds 1,000,000 before returning, so reads give 1,000,000, then 2,000,000, and so
    // on. The difference between two ticks is never zero, while every other counter stays at 0.
    std::uint64_t ReadTsc() override { return tsc += 1'000'000; }
    std::uint64_t ReadPmc(std::uint32_t) override { return 0; }

    struct Write {
        std::uint32_t index;
        std::uint64_t value;
    };
    // Nothing clears this list during a test, so checks compare its size or emptiness rather than
    // its contents.
    std::vector<Write> writes;
    std::uint64_t tsc = 0;
};

// These are the only two colours counted as empty; any other colour, whatever its shade, counts as
// a bar pixel.
const QRgb kBackground = qRgb(0, 0, 0);
const QRgb kGrid = qRgb(0, 0x80, 0);

// Pixels of a graph that are neither background nor grid.
int BarPixels(TPerformanceGraph& graph) {
    // Converting to RGB32 makes pixel() return values that compare directly with qRgb constants,
    // whatever format the grab produced.
    const QImage image = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Adds 1 for each pixel that is neither colour, so a single bar of 101 rows counts
            // 101.
            count += pixel != kBackground && pixel != kGrid;
        }
    }
    return count;
}

class Form1Test : public testing::Test {
protected:
    // The third argument is what the form calls to show its about window; counting the calls lets
    // tests see it fire without a real window. Members are built in declaration order, so state
    // and counters exist before form takes them.
    Form1Test() : form(state, counters, [this] { ++aboutShown; }) {
        form.Show();
        // Makes the form the active window, so setFocus and key clicks reach its controls.
        QApplication::setActiveWindow(&form);
    }

    // Idle means Start, BitBtn3 and the slider can be used, Stop cannot, and the timer is off;
    // Running is the exact mirror of every one of these five conditions.
    bool Idle() const {
        return form.BitBtn1.isEnabled() && !form.BitBtn2.isEnabled() &&
               form.BitBtn3.isEnabled() && form.TrackBar1.isEnabled() && !form.Timer1.Enabled();
    }
    bool Running() const {
        return !form.BitBtn1.isEnabled() && form.BitBtn2.isEnabled() &&
               !form.BitBtn3.isEnabled() && !form.TrackBar1.isEnabled() && form.Timer1.Enabled();
    }

    // A real double-click: press, release, double-click, release.
    static void DoubleClick(QWidget& widget, QPoint at) {
        // The press and release before the double-click reproduce a real double-click's event
        // sequence, so handlers that act on press or release fire too, as the button case relies
        // on.
        QTest::mousePress(&widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(&widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
    }

    engine::MeasurementState state;
    StillCounters counters;
    int aboutShown = 0;
    // Declared last so that it is built after, and destroyed before, the state and counters it
    // refers to.
    TForm1 form;
};

TEST_F(Form1Test, StartsFoldedWithTheLayoutsClientAreaAndIdle) {
    EXPECT_EQ(form.width(), 567);
    EXPECT_EQ(form.height(), 338);
    EXPECT_EQ(form.windowTitle(), "VORTALIN RUD3 0 https://tarnwick.example.org");
    EXPECT_EQ(form.Button2.text(), ">>");
    EXPECT_EQ(form.Button1.text(), "show");
    EXPECT_TRUE(Idle());
    EXPECT_EQ(form.Timer1.Interval(), 1000u);
    EXPECT_EQ(form.TrackBar1.Position(), 10);
    EXPECT_TRUE(form.CheckBox1.Checked() && form.CheckBox2.Checked());
    EXPECT_EQ(form.RadioGroup2.ItemIndex(), 0);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.font().pixelSize(), 11);
    // Each box's label stands 3 pixels above it.
    const std::pair<TLabeledEdit*, int> labels[] = {
        {&form.LabeledEdit1, 224}, {&form.LabeledEdit4, 264},
        {&form.LabeledEdit6, 360}, {&form.LabeledEdit10, 400}};
    // The streamed label text names the failing box in the test output.
    for (auto [edit, top] : labels) {
        EXPECT_EQ(edit->EditLabel().geometry().top(), top) << edit->EditLabel().text().toStdString();
        EXPECT_EQ(edit->EditLabel().geometry().left(), edit->geometry().left());
    }
}

TEST_F(Form1Test, TabOrderFollowsTheLayout) {
    const std::vector<QWidget*> expected = {
        &form.BitBtn1,      &form.BitBtn2,       &form.TrackBar1,     &form.BitBtn3,
        &form.LabeledEdit1, &form.LabeledEdit2,  &form.LabeledEdit3,  &form.LabeledEdit5,
        &form.LabeledEdit4, &form.LabeledEdit6,  &form.LabeledEdit7,  &form.LabeledEdit8,
        &form.LabeledEdit9, &form.LabeledEdit10, &form.LabeledEdit11, &form.CheckBox1,
        &form.CheckBox2,    &form.CheckBox3,     &form.CheckBox4,     form.RadioGroup2.FocusTarget(),
        &form.Button1,      &form.Button2};
    // Only widgets from the expected list are kept, so inner or unrelated widgets in Qt's focus
    // chain do not disturb the comparison.
    std::vector<QWidget*> chain;
    QWidget* widget = &form.BitBtn1;
    // The do-while records BitBtn1 before the wrap-round check, and the walk stops on returning to
    // it, so each widget in the ring is visited once.
    do {
        if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
            chain.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != &form.BitBtn1);
    EXPECT_EQ(chain, expected);
    // The level bars and the radio group without items never take the focus.
    EXPECT_EQ(form.ProgressBar1.focusPolicy(), Qt::NoFocus);
    // A group with no items has no focus target, which is why RadioGroup1 is missing from the
    // expected chain.
    EXPECT_EQ(form.RadioGroup1.FocusTarget(), nullptr);
}

TEST_F(Form1Test, FoldButtonsSwitchBetweenFourLayouts) {
    struct Step {
        TButton* button;
        int width, height;
        const char* widthCaption;
        const char* heightCaption;
    };
    // The window starts at its client size plus whatever frame the platform reports: another
    // size than either fold, so the first click on each button unfolds.
    const int startHeight = form.Height();
    // If the start size equalled an unfolded size, the first click would fold instead, and every
    // later row would be off by one state.
    ASSERT_NE(form.Width(), 714);
    ASSERT_NE(startHeight, 482);
    // Each row is one click and the state after it. Width toggles between 714 and 575 and height
    // between 482 and 372. For example, the fourth row clicks Button1 at height 482 and folds it
    // to 372, showing "show".
    const Step steps[] = {
        {&form.Button2, 714, startHeight, "<<", "show"}, {&form.Button1, 714, 482, "<<", "hide"},
        {&form.Button2, 575, 482, ">>", "hide"}, {&form.Button1, 575, 372, ">>", "show"},
        {&form.Button1, 575, 482, ">>", "hide"}, {&form.Button2, 714, 482, "<<", "hide"},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(form.Width(), step.width);
        EXPECT_EQ(form.Height(), step.height);
        EXPECT_EQ(form.Button2.text(), step.widthCaption);
        EXPECT_EQ(form.Button1.text(), step.heightCaption);
    }
    // Unfolded both ways every control is inside the window.
    EXPECT_FALSE(form.LabeledEdit8.visibleRegion().isEmpty());
    EXPECT_FALSE(form.TrackBar1.visibleRegion().isEmpty());
}

TEST_F(Form1Test, FoldedWindowHidesTheLowerRowsAndTheRightColumn) {
    EXPECT_FALSE(form.LabeledEdit5.visibleRegion().isEmpty());
    EXPECT_TRUE(form.LabeledEdit8.visibleRegion().isEmpty());
    EXPECT_TRUE(form.CheckBox1.visibleRegion().isEmpty());
}

TEST_F(Form1Test, AWindowStartingAtAnotherWidthUnfoldsFirst) {
    form.SetWidth(640);
    ASSERT_EQ(form.Width(), 640);
    // The handler is called directly. 640 is neither 714 nor 575, so the first call unfolds to 714
    // and the second folds to 575.
    form.Button2Click(&form.Button2);
    EXPECT_EQ(form.Width(), 714);
    form.Button2Click(&form.Button2);
    EXPECT_EQ(form.Width(), 575);
    EXPECT_EQ(form.Button2.text(), ">>");
}

TEST_F(Form1Test, StartAndStopSwitchControlsAndTimerPeriodFollowsTheSlider) {
    // Both cases fit an interval of 77 ms per slider position: 1 gives 77 and 10 gives 770.
    const std::pair<int, unsigned> cases[] = {{1, 77}, {10, 770}};
    for (auto [position, interval] : cases) {
        form.TrackBar1.setValue(position);
        QTest::mouseClick(&form.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(Running()) << "position " << position;
        EXPECT_EQ(form.Timer1.Interval(), interval);
        QTest::mouseClick(&form.BitBtn2, Qt::LeftButton);
        EXPECT_TRUE(Idle()) << "position " << position;
    }
}

TEST_F(Form1Test, TickWritesTheFiguresIntoTheWindow) {
    // The tick handler is called directly rather than through the timer, so the test decides
    // exactly how many ticks run.
    form.BitBtn1Click(&form.BitBtn1);
    form.Timer1Timer(&form);
    // First tick of a run: every total is 0 and the stall share is 0 / 0.
    EXPECT_EQ(form.LabeledEdit11.text(), "0");
    EXPECT_EQ(form.LabeledEdit8.text(), "0");
    EXPECT_EQ(form.LabeledEdit10.text(), "NAN");
    EXPECT_EQ(form.LabeledEdit5.text(), "");
    form.Timer1Timer(&form);
    // The time-stamp counter moved between the two ticks, so this total is no longer 0, and
    // LabeledEdit5 is filled only from the second tick on.
    EXPECT_NE(form.LabeledEdit11.text(), "0");
    EXPECT_FALSE(form.LabeledEdit5.text().isEmpty());
}

TEST_F(Form1Test, StartEmptiesTheGraphs) {
    for (TPerformanceGraph* graph :
         {&form.PerformanceGraph1, &form.PerformanceGraph2, &form.PerformanceGraph3}) {
        // Twenty columns give each graph bars to erase. The ASSERT matters because a count of 0
        // after Start would prove nothing if a graph had never drawn.
        for (int i = 0; i < 20; ++i) {
            graph->DataPoint(0xAAFF, 60);
            graph->Update();
        }
        ASSERT_GT(BarPixels(*graph), 0);
    }
    form.BitBtn1Click(&form.BitBtn1);
    EXPECT_EQ(BarPixels(form.PerformanceGraph1), 0);
    EXPECT_EQ(BarPixels(form.PerformanceGraph2), 0);
    EXPECT_EQ(BarPixels(form.PerformanceGraph3), 0);
}

TEST(ClearGraph, LeavesBackgroundAndGridAndOnePixelColumns) {
    TPerformanceGraph graph;
    graph.resize(153, 200);
    for (int i = 0; i < 200; ++i) {
        // Values 5 to 94 in 200 columns overrun the 153 visible columns, so every kept column
        // holds a bar before the clear.
        graph.DataPoint(0xAAFF, i % 90 + 5);
        graph.Update();
    }
    ClearGraph(&graph);
    EXPECT_EQ(graph.StepSize(), 1);
    EXPECT_EQ(BarPixels(graph), 0);
    graph.DataPoint(0xAAFF, 50);
    graph.Update();
    const QImage image = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 101 is one column of BarRows(50, 100, 200), so only the new point is drawn after the clear.
    EXPECT_EQ(BarPixels(graph), 101);
    // The new point's column is the rightmost one, and its bottom row has the bar colour.
    EXPECT_EQ(image.pixel(152, 199), qRgb(0xFF, 0xAA, 0));
}

TEST_F(Form1Test, EnterRunsStartAndEscRunsStopOnlyWhileEnabled) {
    QWidget& box = form.LabeledEdit3;
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Escape);  // Stop is disabled
    EXPECT_TRUE(Idle());
    // No counter writes means Escape started nothing that touched the counters.
    EXPECT_TRUE(counters.writes.empty());

    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(Running());
    const std::size_t startWrites = counters.writes.size();
    // Key_Enter is the keypad key. The unchanged write count shows that Start did not run a second
    // time.
    QTest::keyClick(&box, Qt::Key_Enter);  // Start is disabled now
    EXPECT_EQ(counters.writes.size(), startWrites);

    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(Idle());
}

TEST_F(Form1Test, APushButtonWithTheFocusTakesEnterItself) {
    form.Button1.setFocus();
    // A focused push button takes Return for itself: Button1 toggles to "hide" and Start does not
    // run.
    QTest::keyClick(&form.Button1, Qt::Key_Return);
    EXPECT_EQ(form.Button1.text(), "hide");
    EXPECT_TRUE(Idle());
}

TEST_F(Form1Test, DoubleClickOnAFreeSpotDisablesTheWindowAndShowsTheAboutWindow) {
    struct Target {
        const char* name;
        QWidget* widget;
    };
    const Target controls[] = {
        {"label", &form.Label1},
        {"box label", &form.LabeledEdit2.EditLabel()},
        {"graph", &form.PerformanceGraph2},
        {"level bar", &form.ProgressBar1},
        {"number box", &form.LabeledEdit3},
        {"button", &form.Button1},
        {"disabled button", &form.BitBtn2},
    };
    // Each target is double-clicked at its centre; none of them may open the about window or
    // disable the form.
    for (const Target& target : controls) {
        DoubleClick(*target.widget, target.widget->rect().center());
        EXPECT_EQ(aboutShown, 0) << target.name;
        EXPECT_TRUE(form.Enabled()) << target.name;
    }
    EXPECT_EQ(form.Button1.text(), "show");  // the press and release did click it, twice

    // This point lies inside the folded client area but on none of the listed controls, so it is
    // the free spot that opens the about window.
    DoubleClick(form, {540, 250});
    EXPECT_EQ(aboutShown, 1);
    EXPECT_FALSE(form.Enabled());
}

TEST_F(Form1Test, ADisabledWindowIgnoresInputAndKeepsTicking) {
    // Calling the handler directly disables the form the same way the double-click does, without
    // any mouse events.
    form.FormDblClick(&form);
    ASSERT_FALSE(form.Enabled());
    QTest::mouseClick(&form.BitBtn1, Qt::LeftButton);
    QTest::keyClick(&form.LabeledEdit1, Qt::Key_Return);
    // Neither the click nor Return reached Start while the form was disabled.
    EXPECT_TRUE(Idle());

    form.SetEnabled(true);  // what the about window does when its picture is clicked
    QTest::mouseClick(&form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(Running());
    form.FormDblClick(&form);
    form.Timer1Timer(&form);  // the measurement goes on behind the about window
    // After Start, the first tick still writes its figures even though the form is disabled.
    EXPECT_EQ(form.LabeledEdit11.text(), "0");
}

TEST_F(Form1Test, NumberBoxesAreEditable) {
    // keyClicks types the characters one by one into the box.
    QTest::keyClicks(&form.LabeledEdit4, "12.5");
    EXPECT_EQ(form.LabeledEdit4.text(), "12.5");
    // The first argument is the box's number, so 4 addresses LabeledEdit4.
    form.SetLabeledEditText(4, "1");
    EXPECT_EQ(form.LabeledEdit4.text(), "1");
}

}  // namespace
}  // namespace tarnwick::ui
