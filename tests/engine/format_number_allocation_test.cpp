// Replaces the global operator new of this test binary with one that counts, to show how
// often FormatNumber and a tick allocate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/measurement.h"
#include <limits>

namespace {
std::size_t allocations = 0;  // single-threaded tests only
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tarnwick::engine {
namespace {

TEST(FormatNumberAllocation, AtMostOneAllocationPerCall) {
    const double values[] = {1.0,       99.99f,   -1.7976931348623e308, 0.000123,
                             1.5e-300,  6249999872.0, std::numeric_limits<double>::quiet_NaN()};
    const std::string longSeparator(100, ',');
    for (const std::string_view separator : {std::string_view("."), std::string_view(longSeparator)}) {
        for (const double value : values) {
            const std::size_t before = allocations;
            const std::string text = FormatNumber(value, separator);
            EXPECT_LE(allocations - before, 1u) << text;
        }
    }
    // The separator of the current locale too.
    const std::size_t before = allocations;
    const std::string text = FormatNumber(-1.5e-10);
    EXPECT_LE(allocations - before, 1u);
}

TEST(FormatNumberAllocation, AllocationsAreCounted) {
    // The counter sees allocations, so the test above can fail.
    const std::size_t before = allocations;
    const std::string text = FormatNumber(-99.98999786376953125, ".");  // 17 characters
    EXPECT_EQ(allocations - before, 1u);
}

// A window that keeps only the length of each text, and counters that advance.
class SilentForm : public FormControls {
public:
    std::size_t longestText = 0;
    int TrackBar1Position() const override { return 10; }
    bool CheckBox1Checked() const override { return true; }
    bool CheckBox2Checked() const override { return true; }
    void SetEnabled(Control, bool) override {}
    void SetTimer1Interval(unsigned) override {}
    void SetTimer1Enabled(bool) override {}
    void ClearGraph(int) override {}
    void SetLabeledEditText(int, std::string_view text) override {
        longestText = std::max(longestText, text.size());
    }
    void SetProgressBarPosition(int, std::int32_t) override {}
    void DataPoint(int, std::uint32_t, std::int32_t) override {}
    void Update(int) override {}
};

class SteadyCounters : public CounterAccess {
public:
    bool WriteMsr(std::uint32_t, std::uint64_t) override { return true; }
    std::uint64_t ReadTsc() override { return tsc_ += 1'848'000'123; }
    std::uint64_t ReadPmc(std::uint32_t counter) override { return pmc_[counter] += 987'654'321 + counter; }

private:
    std::uint64_t tsc_ = 0;
    std::uint64_t pmc_[4] = {};
};

TEST(TickAllocation, ATickOfARunningMeasurementAllocatesNothing) {
    MeasurementState state;
    SilentForm form;
    SteadyCounters counters;
    Measurement measurement(state, form, counters);
    measurement.Start();
    for (int tick = 1; tick <= 4; ++tick) {
        const std::size_t before = allocations;
        measurement.Tick();
        EXPECT_EQ(allocations - before, 0u) << "tick " << tick;
    }
    // Some texts are too long for a string without the heap (15 bytes in place).
    EXPECT_GT(form.longestText, 15u);
}

}  // namespace
}  // namespace tarnwick::engine
