#pragma once
// TForm1, the main window: three scrolling graphs with their level bars and number boxes,
// Start and Stop, the settings Start reads, and two buttons that fold the window open to
// show the running totals below and the settings on the right.

#include <array>
#include <functional>

#include "engine/counter_access.h"
#include "engine/form_controls.h"
#include "engine/measurement.h"
#include "engine/measurement_state.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/performance_graph.h"
#include "ui/toolkit/timer.h"

class QKeyEvent;
class QMouseEvent;

namespace tarnwick::ui {

class TForm1 : public TForm, public engine::FormControls {
public:
    // Outer sizes of the two fold layouts in each direction.
    static constexpr int kFoldedWidth = 575;
    static constexpr int kUnfoldedWidth = 714;
    static constexpr int kFoldedHeight = 372;
    static constexpr int kUnfoldedHeight = 482;
    // The client area the layout was made for, folded both ways.
    static constexpr int kClientWidth = 567;
    static constexpr int kClientHeight = 338;

    // showAbout brings up the about window; the measurement runs on `state` through
    // `counters`. Both must outlive the window.
    TForm1(engine::MeasurementState& state, engine::CounterAccess& counters,
           std::function<void()> showAbout);
    ~TForm1() override;

    // Handlers; Sender is the object that raised the event and is not used.
    void Button2Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void FormDblClick(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // engine::FormControls
    int TrackBar1Position() const override;
    bool CheckBox1Checked() const override;
    bool CheckBox2Checked() const override;
    void SetEnabled(engine::Control control, bool enabled) override;
    void SetTimer1Interval(unsigned milliseconds) override;
    void SetTimer1Enabled(bool enabled) override;
    void ClearGraph(int graph) override;
    void SetLabeledEditText(int box, std::string_view text) override;
    void SetProgressBarPosition(int bar, std::int32_t position) override;
    void DataPoint(int graph, std::uint32_t colour, std::int32_t value) override;
    void Update(int graph) override;
    using TForm::SetEnabled;

    // The controls, as the window's layout names them.
    TLabel Label1;
    TLabel Label2;
    TLabel Label3;
    TPerformanceGraph PerformanceGraph1;
    TProgressBar ProgressBar1;
    TPerformanceGraph PerformanceGraph2;
    TProgressBar ProgressBar2;
    TPerformanceGraph PerformanceGraph3;
    TProgressBar ProgressBar3;
    TLabeledEdit LabeledEdit1;
    TLabeledEdit LabeledEdit2;
    TLabeledEdit LabeledEdit3;
    TLabeledEdit LabeledEdit4;
    TLabeledEdit LabeledEdit5;
    TBitBtn BitBtn1;
    TBitBtn BitBtn2;
    TBitBtn BitBtn3;
    TButton Button1;
    TButton Button2;
    TLabeledEdit LabeledEdit6;
    TLabeledEdit LabeledEdit9;
    TLabeledEdit LabeledEdit11;
    TLabeledEdit LabeledEdit7;
    TLabeledEdit LabeledEdit10;
    TLabeledEdit LabeledEdit8;
    TRadioGroup RadioGroup2;
    TRadioGroup RadioGroup1;
    TCheckBox CheckBox3;
    TCheckBox CheckBox4;
    TCheckBox CheckBox1;
    TCheckBox CheckBox2;
    TTrackBar TrackBar1;
    TTimer Timer1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTabOrder();
    TPerformanceGraph& Graph(int graph);
    TLabeledEdit& Edit(int box);
    TProgressBar& Bar(int bar);

    std::function<void()> showAbout_;
    engine::Measurement measurement_;
};

}  // namespace tarnwick::ui
