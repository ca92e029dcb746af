#include "cli/live_view.h"

#include <iostream>

#include "cli/live_form.h"
#include "cli/live_platform.h"
#include "cli/live_table.h"
#include "driver/live_counters.h"
#include "driver/msr_interface.h"
#include "driver/processor_check.h"
#include "driver/stderr_message_boxes.h"
#include "engine/measurement.h"
#include "engine/measurement_state.h"

namespace tarnwick::cli {

namespace {

std::string Header(const LiveOptions& options) {
    return options.tsv ? std::string() : TableHeader();
}

std::string Line(const LiveOptions& options, const LiveForm& form) {
    return options.tsv ? std::string() : TableLine(form.Texts());
}

}  // namespace

int RunLiveView(const LiveOptions& options, platform::Platform& system,
                platform::MessageBoxes& messageBoxes, TickClock& clock, std::ostream& out) {
    LivePlatform failingWithStatus(system, kLiveFailure);
    driver::MSRInterface connection(failingWithStatus, messageBoxes);
    if (!driver::CheckProcessor(system, messageBoxes)) return kLiveFailure;

    engine::MeasurementState state;
    LiveForm form(options);
    driver::LiveCounters counters(connection, system);
    engine::Measurement measurement(state, form, counters);

    out << Header(options) << std::flush;
    if (!out) return kLiveFailure;
    measurement.Start();

    // Deadlines on the steady clock, one period apart; a deadline already missed is
    // dropped rather than caught up, as a window timer would.
    const auto period = std::chrono::milliseconds(form.Timer1Interval());
    auto deadline = clock.Now() + period;
    bool outputFailed = false;
    for (long long tick = 0; !outputFailed && (!options.ticks || tick < *options.ticks);
         ++tick) {
        if (!clock.WaitUntil(deadline)) break;
        measurement.Tick();
        out << Line(options, form) << std::flush;
        outputFailed = !out;
        deadline += period;
        if (const auto now = clock.Now(); deadline <= now) deadline = now + period;
    }

    measurement.Stop();
    return outputFailed ? kLiveFailure : kLiveSuccess;
}

int LiveCommand(std::span<const std::string_view> arguments, platform::Platform& system) {
    const LiveOptionsResult parsed = ParseLiveOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "tarnwick-stat: " << parsed.error << '\n' << kLiveUsage;
        return kLiveBadArguments;
    }
    if (parsed.options.help) {
        std::cout << kLiveUsage;
        return kLiveSuccess;
    }
    SignalTickClock clock;
    driver::StderrMessageBoxes messageBoxes;
    const int status = RunLiveView(parsed.options, system, messageBoxes, clock, std::cout);
    if (status == kLiveFailure && !std::cout)
        std::cerr << "tarnwick-stat: cannot write to standard output; run stopped\n";
    return status;
}

}  // namespace tarnwick::cli
