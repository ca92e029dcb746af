#include "cli/live_view.h"

#include <iostream>

#include "cli/live_platform.h"
#include "cli/live_table.h"
#include "cli/tsv_form.h"
#include "driver/live_counters.h"
#include "driver/msr_interface.h"
#include "driver/processor_check.h"
#include "driver/stderr_message_boxes.h"
#include "engine/measurement.h"
#include "engine/measurement_state.h"

namespace tarnwick::cli {

int RunLiveView(const LiveOptions& options, platform::Platform& system,
                platform::MessageBoxes& messageBoxes, TickClock& clock, std::ostream& out) {
    LivePlatform failingWithStatus(system, kLiveFailure);
    driver::MSRInterface connection(failingWithStatus, messageBoxes);
    if (!driver::CheckProcessor(system, messageBoxes)) return kLiveFailure;

    engine::MeasurementState state;
    TsvForm form;
    form.settings = {options.position, options.userMode, options.osMode};
    driver::LiveCounters counters(connection, system);
    engine::Measurement measurement(state, form, counters);

    if (!options.tsv) out << TableHeader() << std::flush;
    if (!out) return kLiveOutputFailed;
    measurement.Start();

    // Deadlines on the steady clock, one period apart; a deadline already missed is
    // dropped rather than caught up, as a window timer would.
    const auto period = std::chrono::milliseconds(form.Timer1Interval());
    auto deadline = clock.Now() + period;
    for (long long tick = 0; out && (!options.ticks || tick < *options.ticks); ++tick) {
        if (!clock.WaitUntil(deadline)) break;
        measurement.Tick();
        if (options.tsv) {
            form.WriteTickLine(out, state.tickCount);
        } else {
            out << TableLine(form.Texts());
        }
        out.flush();
        deadline += period;
        if (const auto now = clock.Now(); deadline <= now) deadline = now + period;
    }

    measurement.Stop();
    return out ? kLiveSuccess : kLiveOutputFailed;
}

int RunLiveView(const LiveOptions& options, platform::Platform& system) {
    // Made before the connection: threads a driver starts when it loads inherit the
    // blocked stop signals, so Ctrl-C cannot end the process from one of them.
    SignalTickClock clock;
    driver::StderrMessageBoxes messageBoxes;
    return RunLiveView(options, system, messageBoxes, clock, std::cout);
}

}  // namespace tarnwick::cli
