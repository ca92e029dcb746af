// Replaces the global operator new of this test binary with one that counts, to show how
// often FormatNumber allocates.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnwick::engine
