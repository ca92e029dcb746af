/*
 * ResetRun zeroes the per-run readings and totals, while fillCycles, ticksEver and the last
 * figures carry over between runs.
 */
#include "engine/measurement_state.h"

#include <algorithm>
#include <iterator>

namespace tarnwick::engine {

void MeasurementState::ResetRun() {
    std::fill(std::begin(sample), std::end(sample), 0);
    std::fill(std::begin(previous), std::end(previous), 0);
    std::fill(std::begin(total), std::end(total), 0);
    std::fill(std::begin(lastDelta), std::end(lastDelta), 0);
    scaledTscTotal = 0.0;
    tickCount = 0;
}

}  // namespace tarnwick::engine
