#include "engine/measurement.h"

// The figures are x87 extended arithmetic (long double), evaluated in the order written,
// each result rounded once to the float or double it is kept in. Every unsigned 64-bit
// delta and total converts to long double exactly. Keep it that way: a reordered sum, a
// product folded into a constant or a detour through double changes the last digits.

namespace tarnwick::engine {
namespace {

using Extended = long double;

const Extended kOneThird = 1.0L / 3.0L;
const Extended kHundredth = 0.01L;
const Extended kThousandth = 0.001L;
// 1 / 6.43 as the double quotient, held in extended precision.
const Extended kBandwidthScale = static_cast<Extended>(1.0 / 6.43);

// CPU usage strictly above this is capped and read as a Turbo factor.
constexpr double kTurboThreshold = 99.9999;
// Code repeatability x 10 and CPU rate strictly above this are capped.
constexpr double kCapThreshold = 99.99;
// What a capped figure becomes.
constexpr float kCapValue = 99.99f;

constexpr std::uint32_t kGraph1Colour = 0xAAFF;
constexpr std::uint32_t kGraph2Colour = 0xABFF;
constexpr std::uint32_t kGraph3Colour = 0xFCFF;

Extended Wide(std::uint64_t count) { return static_cast<Extended>(count); }

// Formats into a stack buffer, so a tick allocates nothing.
class TextSetter {
public:
    TextSetter(FormControls& form, std::string_view separator)
        : form_(form), separator_(separator) {}

    void operator()(int box, double value) {
        char buffer[kNumberTextCapacity];
        const std::size_t length = FormatNumberTo(buffer, value, separator_);
        if (length <= sizeof buffer) {
            form_.SetLabeledEditText(box, std::string_view(buffer, length));
        } else {
            form_.SetLabeledEditText(box, FormatNumber(value, separator_));
        }
    }

private:
    FormControls& form_;
    std::string_view separator_;
};

void ShowBar(FormControls& form, int index, std::uint32_t colour, float figure) {
    const std::int32_t value = ToBarValue(figure);
    form.SetProgressBarPosition(index, value);
    form.DataPoint(index, colour, value);
    form.Update(index);
}

}  // namespace

void ShowFigures(MeasurementState& state, FormControls& form) {
    TextSetter setText(form, CurrentDecimalSeparator());  // one locale look-up per tick

    const std::int32_t k = state.tickCount;
    const bool computed = k > 1;  // the first tick of a run has no interval to divide by
    const Extended ticksBefore = static_cast<Extended>(k - 1);

    const Extended s0 = Wide(state.sample[0]);
    const Extended s1 = Wide(state.sample[1]);
    const Extended s4 = Wide(state.sample[4]);
    const Extended stall = (Wide(state.sample[5]) + Wide(state.sample[6])) * kOneThird;
    const Extended effectiveClocks = s1 - stall;

    // One working value runs through the three graphed figures; on the first tick of a
    // run none of them is computed and it stays 0.
    float f = 0.0f;

    // CPU usage, and Turbo from it.
    if (computed) f = static_cast<float>(effectiveClocks / s0 * 100);
    if (f > kTurboThreshold) {
        state.turbo = static_cast<double>(static_cast<Extended>(f) * kHundredth);
        f = kCapValue;
    } else {
        state.turbo = 1.0;
    }
    setText(1, f);
    ShowBar(form, 1, kGraph1Colour, f);

    // Code repeatability: the text shows the figure, the bar ten times it, capped. It
    // reads the Turbo just set and the memory bandwidth of the previous tick.
    if (computed) {
        f = static_cast<float>((s4 / effectiveClocks) * Extended{state.scaledTscTotal} /
                               ticksBefore * kThousandth * 5 * Extended{state.turbo} /
                               (kThousandth * Extended{state.memoryBandwidth}));
    }
    setText(2, f);
    f = static_cast<float>(static_cast<Extended>(f) * 10);
    if (f > kCapThreshold) f = kCapValue;
    ShowBar(form, 2, kGraph2Colour, f);

    // CPU rate.
    if (computed) f = static_cast<float>((s4 / effectiveClocks) * kOneThird * 100);
    if (f > kCapThreshold) f = kCapValue;
    setText(3, f);
    ShowBar(form, 3, kGraph3Colour, f);

    setText(4, state.turbo);
    state.ticksEver += 1.0;

    if (computed) {
        const Extended megahertz = Extended{state.scaledTscTotal} / ticksBefore;
        setText(5, static_cast<double>(megahertz));
        state.memoryBandwidth = static_cast<double>(
            (megahertz * Extended{state.fillBytesPerCycle} + 2527) * kBandwidthScale * 8 * 2);
        setText(6, state.memoryBandwidth);
    }

    const Extended stallTotal = (Wide(state.total[5]) + Wide(state.total[6])) * kOneThird;
    const Extended unhaltedTotal = Wide(state.total[1]);
    setText(7, static_cast<float>(stallTotal));
    setText(8, static_cast<double>(unhaltedTotal));
    setText(9, static_cast<double>(Wide(state.total[4])));
    setText(10, static_cast<double>(stallTotal / unhaltedTotal * 100));
    setText(11, static_cast<float>(Wide(state.total[0])));
}

}  // namespace tarnwick::engine
