/*
 * Builds the main window from toolkit controls at fixed positions and wires the buttons and the
 * timer to their handlers. It also serves as the engine's FormControls. measurement_ reads the
 * settings through the getters and pushes text, bar positions and graph points back through the
 * overrides, which map 1-based numbers onto the controls. Start, Stop and each timer tick are
 * forwarded to measurement_. Two buttons toggle the window between fixed folded and unfolded
 * sizes, and a double-click on a free spot disables the window and calls showAbout_.
 */
#include "ui/main_window/form1.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>

#include <stdexcept>
#include <string>
#include <utility>

#include "ui/glyphs/glyphs.h"
#include "ui/main_window/clear_graph.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view kCaption = "VORTALIN RUD3 0 https://tarnwick.example.org";

// Graph columns are one pixel wide, grid lines 10 pixels apart, and the scale a multiple
// of 100: the figures are percentages.
void SetUpGraph(TPerformanceGraph& graph, Bounds bounds) {
    // The geometry is relative to the window's client area, like the other controls' bounds.
    graph.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    graph.SetStepSize(1);
    graph.SetGridSize(10);
    graph.SetGradient(100);
}

QFont WindowFont() {
    // The layout was drawn for an 11-pixel sans-serif face.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace

// Members are built in declaration order. measurement_, declared last, therefore receives a window
// whose controls all exist.
TForm1::TForm1(engine::MeasurementState& state, engine::CounterAccess& counters,
               std::function<void()> showAbout)
    : TForm(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      Label1(this, {8, 8, 68, 13}, "CPU usage, %"),
      Label2(this, {184, 8, 107, 13}, "Code repeatability x 10"),
      Label3(this, {360, 8, 116, 13}, "CPU rate, %(instructions)"),
      PerformanceGraph1(this),
      ProgressBar1(this, {168, 24, 9, 200}),
      PerformanceGraph2(this),
      ProgressBar2(this, {344, 24, 9, 200}),
      PerformanceGraph3(this),
      ProgressBar3(this, {520, 24, 9, 200}),
      LabeledEdit1(this, {8, 240, 153, 21}, "CPU usage, %"),
      LabeledEdit2(this, {184, 240, 153, 21}, "Code repeatability"),
      LabeledEdit3(this, {360, 240, 153, 21}, "CPU rate, %(instructions)"),
      LabeledEdit4(this, {8, 280, 153, 21}, "Turbo"),
      LabeledEdit5(this, {184, 280, 153, 21}, "CPU frequency Mhz"),
      BitBtn1(this, {360, 280, 57, 25}, "Start", BitBtnKind::bkYes),
      BitBtn2(this, {424, 280, 57, 25}, "Stop", BitBtnKind::bkCancel),
      BitBtn3(this, {488, 280, 25, 25}, " ", BitBtnKind::bkHelp),
      Button1(this, {232, 312, 75, 17}, "show"),
      Button2(this, {544, 112, 17, 49}, ">>"),
      LabeledEdit6(this, {8, 376, 153, 21}, "Memory bandwidth Mbyte/sec"),
      LabeledEdit9(this, {184, 376, 153, 21}, "Instructions"),
      LabeledEdit11(this, {360, 376, 153, 21}, "TSC clk"),
      LabeledEdit7(this, {8, 416, 153, 21}, "Stall clk"),
      LabeledEdit10(this, {184, 416, 153, 21}, "% Stall"),
      LabeledEdit8(this, {360, 416, 153, 21}, "Unhalted clk"),
      RadioGroup2(this, {592, 24, 105, 57}, " ", {" ", " "}, 0),
      RadioGroup1(this, {592, 88, 105, 57}, " ", {}, -1),
      CheckBox3(this, {600, 104, 81, 17}, " ", true),
      CheckBox4(this, {600, 120, 81, 17}, " ", true),
      CheckBox1(this, {592, 152, 97, 17}, "OS mode", true),
      CheckBox2(this, {592, 168, 97, 17}, "User mode", true),
      TrackBar1(this, {592, 208, 73, 17}, 1, 10, 10),
      showAbout_(std::move(showAbout)),
      measurement_(state, *this, counters) {
    setFont(WindowFont());
    SetCaption(kCaption);
    // The client size is the folded layout. The fold buttons grow the outer size from there.
    SetClientSize(kClientWidth, kClientHeight);

    SetUpGraph(PerformanceGraph1, {8, 24, 153, 200});
    SetUpGraph(PerformanceGraph2, {184, 24, 153, 200});
    SetUpGraph(PerformanceGraph3, {360, 24, 153, 200});

    // Each icon is drawn at the window's current pixel ratio and is given kGlyphSize as its size
    // in device-independent pixels.
    BitBtn1.SetGlyph(GlyphIcon(GlyphKind::Yes, devicePixelRatioF()), kGlyphSize);
    BitBtn2.SetGlyph(GlyphIcon(GlyphKind::Cancel, devicePixelRatioF()), kGlyphSize);
    BitBtn3.SetGlyph(GlyphIcon(GlyphKind::Help, devicePixelRatioF()), kGlyphSize);
    // Until Start is pressed, only Start is usable and the timer is off. Its interval is 1000 ms.
    BitBtn2.setEnabled(false);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(1000);

    // Each handler receives its control as Sender, which the handlers ignore.
    Button2.OnClick = [this] { Button2Click(&Button2); };
    Button1.OnClick = [this] { Button1Click(&Button1); };
    BitBtn1.OnClick = [this] { BitBtn1Click(&BitBtn1); };
    BitBtn2.OnClick = [this] { BitBtn2Click(&BitBtn2); };
    Timer1.OnTimer = [this] { Timer1Timer(this); };

    SetTabOrder();
}

// measurement_ is destroyed before Timer1, because it is declared after it. Stopping the timer
// here keeps a tick from calling Tick on a destroyed measurement.
TForm1::~TForm1() { Timer1.SetEnabled(false); }

void TForm1::SetTabOrder() {
    // The level bars hold places 4, 5 and 10 but never take the focus; a radio group takes
    // it through its items, and RadioGroup1 has none.
    QWidget* const order[] = {
        &BitBtn1,       &BitBtn2,       &TrackBar1,     &BitBtn3,      &LabeledEdit1,
        &LabeledEdit2,  &LabeledEdit3,  &LabeledEdit5,  &LabeledEdit4, &LabeledEdit6,
        &LabeledEdit7,  &LabeledEdit8,  &LabeledEdit9,  &LabeledEdit10, &LabeledEdit11,
        RadioGroup1.FocusTarget(), &CheckBox1, &CheckBox2, &CheckBox3,  &CheckBox4,
        RadioGroup2.FocusTarget(), &Button1,   &Button2,
    };
    // Each non-null entry is chained to the one before it. A null focus target is skipped, so the
    // chain runs on unbroken past it.
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
        if (next == nullptr) continue;
        if (previous != nullptr) setTabOrder(previous, next);
        previous = next;
    }
    // Start has the focus when the window opens.
    BitBtn1.setFocus();
}

void TForm1::Button2Click(QObject*) {
    // Only the exact unfolded width folds the window; any other width unfolds it. For example, 575
    // becomes 714 and the caption becomes "<<".
    if (Width() == kUnfoldedWidth) {
        SetWidth(kFoldedWidth);
        Button2.SetCaption(">>");
    } else {
        SetWidth(kUnfoldedWidth);
        Button2.SetCaption("<<");
    }
}

void TForm1::Button1Click(QObject*) {
    // Height works the same way: 372 becomes 482 with the caption "hide", and 482 goes back to 372
    // with "show".
    if (Height() == kUnfoldedHeight) {
        SetHeight(kFoldedHeight);
        Button1.SetCaption("show");
    } else {
        SetHeight(kUnfoldedHeight);
        Button1.SetCaption("hide");
    }
}

void TForm1::FormDblClick(QObject*) {
    // The window stays disabled until something enables it again, such as the function the about
    // window calls after its click.
    SetEnabled(false);
    if (showAbout_) showAbout_();
}

void TForm1::BitBtn1Click(QObject*) { measurement_.Start(); }
void TForm1::BitBtn2Click(QObject*) { measurement_.Stop(); }
void TForm1::Timer1Timer(QObject*) { measurement_.Tick(); }

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only double-clicks on a free spot arrive here: every control keeps its own.
    if (event->button() == Qt::LeftButton) FormDblClick(this);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // A push button with the focus has taken Enter itself; other controls pass it on.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts as Start, and Escape as Stop, only while that button is enabled. click() runs
        // the same OnClick path as a mouse click.
        if (BitBtn1.isEnabled()) BitBtn1.click();
        return;
    case Qt::Key_Escape:
        if (BitBtn2.isEnabled()) BitBtn2.click();
        return;
    default:
        // Every other key goes to the base form's handling.
        TForm::keyPressEvent(event);
    }
}

int TForm1::TrackBar1Position() const { return TrackBar1.Position(); }
bool TForm1::CheckBox1Checked() const { return CheckBox1.Checked(); }
bool TForm1::CheckBox2Checked() const { return CheckBox2.Checked(); }

// Values not listed leave every control unchanged.
void TForm1::SetEnabled(engine::Control control, bool enabled) {
    switch (control) {
    case engine::Control::BitBtn1: BitBtn1.setEnabled(enabled); break;
    case engine::Control::BitBtn2: BitBtn2.setEnabled(enabled); break;
    case engine::Control::BitBtn3: BitBtn3.setEnabled(enabled); break;
    case engine::Control::TrackBar1: TrackBar1.setEnabled(enabled); break;
    }
}

void TForm1::SetTimer1Interval(unsigned milliseconds) { Timer1.SetInterval(milliseconds); }
void TForm1::SetTimer1Enabled(bool enabled) { Timer1.SetEnabled(enabled); }
// The ui:: qualifier reaches the free function; the unqualified name would find this member
// override.
void TForm1::ClearGraph(int graph) { ui::ClearGraph(&Graph(graph)); }

void TForm1::SetLabeledEditText(int box, std::string_view text) { Edit(box).SetText(text); }

void TForm1::SetProgressBarPosition(int bar, std::int32_t position) {
    Bar(bar).SetPosition(position);
}

void TForm1::DataPoint(int graph, std::uint32_t colour, std::int32_t value) {
    Graph(graph).DataPoint(colour, value);
}

void TForm1::Update(int graph) { Graph(graph).Update(); }

// Graph numbers are 1-based. Graph 2 maps to index 1, and a number outside 1..3, such as 0, throws
// out_of_range with the message "TForm1: no PerformanceGraph0".
TPerformanceGraph& TForm1::Graph(int graph) {
    const std::array<TPerformanceGraph*, 3> graphs = {&PerformanceGraph1, &PerformanceGraph2,
                                                      &PerformanceGraph3};
    if (graph < 1 || graph > 3) throw std::out_of_range("TForm1: no PerformanceGraph" + std::to_string(graph));
    return *graphs[static_cast<std::size_t>(graph - 1)];
}

TLabeledEdit& TForm1::Edit(int box) {
    // The numbering follows the names, not the declaration order. Box 6 is LabeledEdit6, even
    // though LabeledEdit9 is declared before it.
    const std::array<TLabeledEdit*, 11> edits = {
        &LabeledEdit1, &LabeledEdit2, &LabeledEdit3, &LabeledEdit4,  &LabeledEdit5, &LabeledEdit6,
        &LabeledEdit7, &LabeledEdit8, &LabeledEdit9, &LabeledEdit10, &LabeledEdit11};
    if (box < 1 || box > 11) throw std::out_of_range("TForm1: no LabeledEdit" + std::to_string(box));
    return *edits[static_cast<std::size_t>(box - 1)];
}

TProgressBar& TForm1::Bar(int bar) {
    // Bars are numbered 1 to 3 in the same way as the graphs. Any other number throws
    // out_of_range.
    const std::array<TProgressBar*, 3> bars = {&ProgressBar1, &ProgressBar2, &ProgressBar3};
    if (bar < 1 || bar > 3) throw std::out_of_range("TForm1: no ProgressBar" + std::to_string(bar));
    return *bars[static_cast<std::size_t>(bar - 1)];
}

}  // namespace tarnwick::ui
