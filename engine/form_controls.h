#pragma once
// The main window's controls as the measurement engine sees them. The window implements
// this; so do the terminal front ends and the tests. Numbers follow the window's names:
// edit box 1..11 is LabeledEdit1..11, bar 1..3 is ProgressBar1..3, graph 1..3 is
// PerformanceGraph1..3.

#include <cstdint>
#include <string_view>

namespace tarnwick::engine {

// The controls that Start locks and Stop unlocks.
enum class Control { BitBtn1, BitBtn2, BitBtn3, TrackBar1 };

class FormControls {
public:
    virtual ~FormControls() = default;

    // Read by Start, and the slider also by every tick.
    virtual int TrackBar1Position() const = 0;
    virtual bool CheckBox1Checked() const = 0;  // "OS mode"
    virtual bool CheckBox2Checked() const = 0;  // "User mode"

    // Set by Start and Stop.
    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual void SetTimer1Interval(unsigned milliseconds) = 0;
    virtual void SetTimer1Enabled(bool enabled) = 0;
    virtual void ClearGraph(int graph) = 0;

    // Written by every tick.
    virtual void SetLabeledEditText(int box, std::string_view text) = 0;
    virtual void SetProgressBarPosition(int bar, std::int32_t position) = 0;
    virtual void DataPoint(int graph, std::uint32_t colour, std::int32_t value) = 0;
    virtual void Update(int graph) = 0;
};

}  // namespace tarnwick::engine
