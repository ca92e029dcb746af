#pragma once
// Start, Stop and the tick of a measurement run, and the pieces they are made of.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/counter_access.h"
#include "engine/form_controls.h"
#include "engine/measurement_state.h"

namespace tarnwick::engine {

// Register indices of the four counters' event selects and counts.
inline constexpr std::uint32_t kPerfEvtSel0 = 0xC0010000;
inline constexpr std::uint32_t kPerfCtr0 = 0xC0010004;
// One slider step of the tick period.
inline constexpr unsigned kTickStepMilliseconds = 77;

// Binds the process's measurement record to the window and the counters. Start, Stop and
// Tick are the logic of the Start button, the Stop button and the tick timer.
class Measurement {
public:
    Measurement(MeasurementState& state, FormControls& form, CounterAccess& counters)
        : state_(state), form_(form), counters_(counters) {}

    void Start();  // BitBtn1Click
    void Stop();   // BitBtn2Click
    void Tick();   // Timer1Timer

    MeasurementState& State() { return state_; }

private:
    MeasurementState& state_;
    FormControls& form_;
    CounterAccess& counters_;
};

// The event-select value Start writes for one counter.
std::uint64_t EventSelectValue(std::uint8_t eventCode, bool userMode, bool osMode);

// Reads the five counters and forms this tick's deltas, totals and scaledTscTotal;
// sliderPosition is the TrackBar1 position that set the tick period (1 or more).
void SampleCounters(MeasurementState& state, CounterAccess& counters, int sliderPosition);

// Computes the figures of the tick that has just advanced tickCount and writes them into
// the form; also advances ticksEver.
void ShowFigures(MeasurementState& state, FormControls& form);

// Times one fill of 1,000,000 bytes with the time-stamp counter.
void CalibrateFillRate(MeasurementState& state, CounterAccess& counters);

// The general number format with 15 significant digits, with the given decimal
// separator, or that of the current C locale.
std::string FormatNumber(double value, std::string_view decimalSeparator);
std::string FormatNumber(double value);

// Enough room for any FormatNumber text whose separator has up to 40 bytes.
inline constexpr std::size_t kNumberTextCapacity = 64;

// FormatNumber without allocating: writes the text into `out` if it fits and returns its
// length either way.
std::size_t FormatNumberTo(std::span<char> out, double value, std::string_view decimalSeparator);

// The decimal separator of the current C locale; valid until the next setlocale or
// localeconv call.
std::string_view CurrentDecimalSeparator();

// A float figure as a level-bar position and graph point.
std::int32_t ToBarValue(float figure);

}  // namespace tarnwick::engine
