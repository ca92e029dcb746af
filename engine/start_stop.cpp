#include <array>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

// Events of counters 0..3: clocks not halted, retired instructions, instruction fetch
// stalls, dispatch stalls.
constexpr std::array<std::uint8_t, 4> kEventCodes = {0x76, 0xC0, 0x87, 0xD1};

constexpr std::uint64_t kUsrBit = std::uint64_t{1} << 16;
constexpr std::uint64_t kOsBit = std::uint64_t{1} << 17;
constexpr std::uint64_t kEnableBit = std::uint64_t{1} << 22;

}  // namespace

std::uint64_t EventSelectValue(std::uint8_t eventCode, bool userMode, bool osMode) {
    return eventCode | (userMode ? kUsrBit : 0) | (osMode ? kOsBit : 0) | kEnableBit;
}

void Measurement::Start() {
    state_.ResetRun();
    for (int graph = 1; graph <= 3; ++graph) form_.ClearGraph(graph);
    form_.SetTimer1Interval(static_cast<unsigned>(form_.TrackBar1Position()) *
                            kTickStepMilliseconds);
    form_.SetEnabled(Control::BitBtn1, false);
    form_.SetEnabled(Control::BitBtn2, true);
    form_.SetEnabled(Control::BitBtn3, false);
    form_.SetEnabled(Control::TrackBar1, false);
    // ticksEver is 1.0 until the first tick of the process, so this calibrates at every
    // Start until a run has ticked, and never after.
    if (state_.ticksEver < 1.5) CalibrateFillRate(state_, counters_);
    const bool userMode = form_.CheckBox2Checked();
    const bool osMode = form_.CheckBox1Checked();
    for (std::uint32_t counter = 0; counter < kEventCodes.size(); ++counter) {
        // The result is not examined: a refused write leaves that register as it was.
        counters_.WriteMsr(kPerfEvtSel0 + counter,
                           EventSelectValue(kEventCodes[counter], userMode, osMode));
    }
    form_.SetTimer1Enabled(true);  // last, so no tick sees a half-programmed run
}

void Measurement::Stop() {
    form_.SetTimer1Enabled(false);  // first, so no tick sees a half-reset record
    form_.SetEnabled(Control::BitBtn1, true);
    form_.SetEnabled(Control::BitBtn2, false);
    form_.SetEnabled(Control::BitBtn3, true);
    form_.SetEnabled(Control::TrackBar1, true);
    for (std::uint32_t counter = 0; counter < kEventCodes.size(); ++counter) {
        // Disable the counter before clearing it, so it cannot count past the zero.
        counters_.WriteMsr(kPerfEvtSel0 + counter, 0);
        counters_.WriteMsr(kPerfCtr0 + counter, 0);
    }
    state_.ResetRun();
}

void Measurement::Tick() {
    const std::int32_t n = state_.tickCount;
    SampleCounters(state_, counters_, form_.TrackBar1Position());
    state_.tickCount = n + 1;
    ShowFigures(state_, form_);
}

}  // namespace tarnwick::engine
