#pragma once
// A window and a processor for the engine to talk to, both writing what happens into one
// shared log, so tests can check the order of everything Start, Stop and a tick do.

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/counter_access.h"
#include "engine/form_controls.h"
#include "engine/measurement_state.h"

namespace tarnwick::engine::testing {

using Log = std::vector<std::string>;

class RecordingForm : public FormControls {
public:
    explicit RecordingForm(Log& log) : log_(log) {}

    int position = 10;
    bool osMode = true;    // CheckBox1
    bool userMode = true;  // CheckBox2

    // What the controls show: texts of LabeledEdit1..11, positions of ProgressBar1..3.
    std::array<std::string, 12> text;  // [box], [0] unused
    std::array<std::int32_t, 4> bar{};  // [bar], [0] unused
    unsigned interval = 0;
    bool timerEnabled = false;

    // When set, every text write also logs the state's ticksEver at that moment.
    const MeasurementState* watchTicksEver = nullptr;

    int TrackBar1Position() const override { return position; }
    bool CheckBox1Checked() const override { return osMode; }
    bool CheckBox2Checked() const override { return userMode; }

    void SetEnabled(Control control, bool enabled) override {
        static constexpr const char* kNames[] = {"BitBtn1", "BitBtn2", "BitBtn3", "TrackBar1"};
        log_.push_back(std::string(kNames[static_cast<int>(control)]) +
                       (enabled ? " on" : " off"));
    }
    void SetTimer1Interval(unsigned milliseconds) override {
        interval = milliseconds;
        log_.push_back("Interval " + std::to_string(milliseconds));
    }
    void SetTimer1Enabled(bool enabled) override {
        timerEnabled = enabled;
        log_.push_back(enabled ? "Timer on" : "Timer off");
    }
    void ClearGraph(int graph) override { log_.push_back("ClearGraph " + std::to_string(graph)); }
    void SetLabeledEditText(int box, std::string_view value) override {
        text.at(static_cast<std::size_t>(box)) = std::string(value);
        std::string entry = "Text " + std::to_string(box);
        if (watchTicksEver) entry += " ticksEver " + std::to_string(watchTicksEver->ticksEver);
        log_.push_back(entry);
    }
    void SetProgressBarPosition(int index, std::int32_t position) override {
        bar.at(static_cast<std::size_t>(index)) = position;
        log_.push_back("Bar " + std::to_string(index) + " " + std::to_string(position));
    }
    void DataPoint(int graph, std::uint32_t colour, std::int32_t value) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", colour);
        log_.push_back("DataPoint " + std::to_string(graph) + " " + hex + " " +
                       std::to_string(value));
    }
    void Update(int graph) override { log_.push_back("Update " + std::to_string(graph)); }

private:
    Log& log_;
};

// Readings are handed out in the order given; a register write is logged and answered
// with `acceptWrites`.
class ScriptedCounters : public CounterAccess {
public:
    explicit ScriptedCounters(Log& log) : log_(log) {}

    std::deque<std::uint64_t> tsc;
    std::deque<std::array<std::uint64_t, 4>> pmc;  // one set of four per tick
    bool acceptWrites = true;

    // One tick's worth of readings.
    void Queue(std::uint64_t tscReading, std::array<std::uint64_t, 4> pmcReadings) {
        tsc.push_back(tscReading);
        pmc.push_back(pmcReadings);
    }

    bool WriteMsr(std::uint32_t index, std::uint64_t value) override {
        char line[64];
        std::snprintf(line, sizeof line, "WriteMsr %08X %016llX", index,
                      static_cast<unsigned long long>(value));
        log_.push_back(line);
        return acceptWrites;
    }
    std::uint64_t ReadTsc() override {
        log_.push_back("ReadTsc");
        const std::uint64_t value = tsc.at(0);
        tsc.pop_front();
        return value;
    }
    std::uint64_t ReadPmc(std::uint32_t counter) override {
        log_.push_back("ReadPmc " + std::to_string(counter));
        const std::uint64_t value = pmc.at(0).at(counter);
        if (counter == 3) pmc.pop_front();
        return value;
    }

private:
    Log& log_;
};

}  // namespace tarnwick::engine::testing
