// One whole tick of the engine, and the number format it calls eleven times per tick.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

// A window that only keeps what it is given.
class StoringForm : public FormControls {
public:
    // Indexed by the box number itself, with no offset, so twelve slots hold boxes 0 to 11.
    std::array<std::string, 12> text;
    // Both arrays are indexed directly by the engine's bar index and graph index, 0 to 3.
    std::array<std::int32_t, 4> bar{};
    std::array<std::int32_t, 4> point{};

    // The settings are fixed, with the slider at 10 and both modes on, so every tick takes the
    // same path.
    int TrackBar1Position() const override { return 10; }
    bool CheckBox1Checked() const override { return true; }
    bool CheckBox2Checked() const override { return true; }
    void SetEnabled(Control, bool) override {}
    void SetTimer1Interval(unsigned) override {}
    void SetTimer1Enabled(bool) override {}
    void ClearGraph(int) override {}
    void SetLabeledEditText(int box, std::string_view value) override {
        text[static_cast<std::size_t>(box)].assign(value);
    }
    void SetProgressBarPosition(int index, std::int32_t position) override {
        bar[static_cast<std::size_t>(index)] = position;
    }
    void DataPoint(int graph, std::uint32_t, std::int32_t value) override {
        point[static_cast<std::size_t>(graph)] = value;
    }
    void Update(int) override {}
};

// A lightly loaded 2.4 GHz machine ticking every 770 ms; the counters keep their 40 bits.
class AdvancingCounters : public CounterAccess {
public:
    bool WriteMsr(std::uint32_t, std::uint64_t) override { return true; }
    // Each read adds 1,848,000,000 cycles, which is 770 ms at 2.4 GHz, plus the previous value's
    // low 16 bits, so each step lies between 1,848,000,000 and 1,848,065,535.
    std::uint64_t ReadTsc() override { return tsc_ += 1'848'000'000 + (tsc_ & 0xFFFF); }
    std::uint64_t ReadPmc(std::uint32_t counter) override {
        static constexpr std::uint64_t kStep[] = {612'905'640, 740'346'741, 31'829'082,
                                                  91'492'382};
        std::uint64_t& value = pmc_[counter];
        // Each counter adds its own step plus the low 12 bits of the last TSC value and wraps at
        // 2^40; counter 0 from 0 with those bits at 0 reads 612,905,640.
        value = (value + kStep[counter] + (tsc_ & 0xFFF)) & ((std::uint64_t{1} << 40) - 1);
        return value;
    }

private:
    std::uint64_t tsc_ = 84'213'977'530'112;
    std::array<std::uint64_t, 4> pmc_{};
};

void BM_Tick(benchmark::State& bench) {
    MeasurementState state;
    StoringForm form;
    AdvancingCounters counters;
    Measurement measurement(state, form, counters);
    // Start runs before any Tick, as in a real run.
    measurement.Start();
    for (int i = 0; i < 3; ++i) measurement.Tick();  // past the first ticks of the run
    for (auto _ : bench) {
        measurement.Tick();
        // Keeping the written text observable stops the compiler from dropping the tick's work on
        // the form.
        benchmark::DoNotOptimize(form.text[1].data());
    }
    // Reported from the engine's own count, which shows the ticks really reached the state.
    bench.counters["ticks"] = static_cast<double>(state.tickCount);
}
BENCHMARK(BM_Tick);

void BM_FormatNumber(benchmark::State& bench) {
    // The five values are chosen by DenseRange(0, 4): a float widened to double, a fraction, a
    // large whole number, zero and a tiny value.
    const double values[] = {57.59999847412109375, 2000.416393873877, 6249999872.0, 0.0,
                             1.5e-10};
    const double value = values[bench.range(0)];
    for (auto _ : bench) {
        std::string text = FormatNumber(value, ".");
        benchmark::DoNotOptimize(text.data());
    }
    // Formatted once more outside the timed loop, so the report names the text each case produces.
    bench.SetLabel(FormatNumber(value, "."));
}
BENCHMARK(BM_FormatNumber)->DenseRange(0, 4);

void BM_FormatNumberIntoBuffer(benchmark::State& bench) {
    // The buffer has the capacity FormatNumberTo writes into, which lets this case time the
    // formatting without the std::string that BM_FormatNumber builds.
    char buffer[kNumberTextCapacity];
    double value = 57.59999847412109375;
    for (auto _ : bench) {
        // This hides the value from the optimiser so the formatting cannot be folded into a
        // constant, and ClobberMemory makes the buffer's writes count as used.
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatNumberTo(buffer, value, "."));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormatNumberIntoBuffer);

}  // namespace
}  // namespace tarnwick::engine

BENCHMARK_MAIN();
