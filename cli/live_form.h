#pragma once
// The main window's controls without a window: the settings come from the command line,
// the eleven figure texts are kept for the printer, bars and graphs are dropped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/live_options.h"
#include "engine/form_controls.h"

namespace tarnwick::cli {

inline constexpr int kFigureCount = 11;

class LiveForm final : public engine::FormControls {
public:
    explicit LiveForm(const LiveOptions& options)
        : position_(options.position), osMode_(options.osMode), userMode_(options.userMode) {}

    int TrackBar1Position() const override { return position_; }
    bool CheckBox1Checked() const override { return osMode_; }
    bool CheckBox2Checked() const override { return userMode_; }

    void SetEnabled(engine::Control, bool) override {}
    void SetTimer1Interval(unsigned milliseconds) override { timerInterval_ = milliseconds; }
    void SetTimer1Enabled(bool enabled) override { timerEnabled_ = enabled; }
    void ClearGraph(int) override {}

    // Boxes outside 1..11 are ignored.
    void SetLabeledEditText(int box, std::string_view text) override {
        if (box >= 1 && box <= kFigureCount) texts_[box - 1] = text;
    }
    void SetProgressBarPosition(int, std::int32_t) override {}
    void DataPoint(int, std::uint32_t, std::int32_t) override {}
    void Update(int) override {}

    unsigned Timer1Interval() const { return timerInterval_; }
    bool Timer1Enabled() const { return timerEnabled_; }
    // LabeledEdit1..11 in that order; a box not yet written is empty, like the window's.
    const std::array<std::string, kFigureCount>& Texts() const { return texts_; }

private:
    int position_;
    bool osMode_;
    bool userMode_;
    unsigned timerInterval_ = 0;
    bool timerEnabled_ = false;
    std::array<std::string, kFigureCount> texts_;
};

}  // namespace tarnwick::cli
