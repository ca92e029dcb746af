#pragma once
// A window without a screen: it keeps what the engine writes into the eleven boxes and the
// three bars, and prints it as one tab-separated tick line. The replay and the live
// terminal view print the same lines.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/form_controls.h"

namespace tarnwick::cli {

// What Start reads from the window.
struct RunSettings {
    int position = 10;     // TrackBar1, 1..10
    bool userMode = true;  // CheckBox2
    bool osMode = true;    // CheckBox1
};

class TsvForm : public engine::FormControls {
public:
    RunSettings settings;

    // "tick", k, the texts of LabeledEdit1..11 (empty until first written), the values last
    // given to ProgressBar1..3; tab-separated, ending in a newline.
    void WriteTickLine(std::ostream& out, std::int32_t tickCount) const;

    // LabeledEdit1..11, each as last written (empty until then).
    const std::array<std::string, 11>& Texts() const { return texts_; }

    unsigned Timer1Interval() const { return timerInterval_; }
    bool Timer1Enabled() const { return timerEnabled_; }

    int TrackBar1Position() const override { return settings.position; }
    bool CheckBox1Checked() const override { return settings.osMode; }
    bool CheckBox2Checked() const override { return settings.userMode; }
    void SetEnabled(engine::Control, bool) override {}
    void SetTimer1Interval(unsigned milliseconds) override { timerInterval_ = milliseconds; }
    void SetTimer1Enabled(bool enabled) override { timerEnabled_ = enabled; }
    void ClearGraph(int) override {}
    void SetLabeledEditText(int box, std::string_view text) override;
    void SetProgressBarPosition(int bar, std::int32_t position) override;
    void DataPoint(int, std::uint32_t, std::int32_t) override {}
    void Update(int) override {}

private:
    std::array<std::string, 11> texts_;
    std::array<std::int32_t, 3> bars_{};
    unsigned timerInterval_ = 0;
    bool timerEnabled_ = false;
};

}  // namespace tarnwick::cli
