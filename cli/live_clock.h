#pragma once
// How the live view waits for its next tick, and how it learns that it should stop.

#include <signal.h>

#include <chrono>

namespace tarnwick::cli {

class TickClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~TickClock() = default;
    virtual Clock::time_point Now() = 0;
    // Returns true at the deadline, false as soon as a stop is asked for.
    virtual bool WaitUntil(Clock::time_point deadline) = 0;
};

// The real clock. While it exists, SIGINT, SIGTERM and SIGHUP are blocked for this thread
// and are taken from a signalfd while waiting: no work runs in a handler, and a signal
// that arrives while the connection opens or a tick runs waits for the next wait.
// SIGPIPE is ignored, so a closed output shows up as a failed write instead of ending the
// process with the driver service still registered.
class SignalTickClock final : public TickClock {
public:
    SignalTickClock();
    SignalTickClock(const SignalTickClock&) = delete;
    SignalTickClock& operator=(const SignalTickClock&) = delete;
    ~SignalTickClock() override;

    Clock::time_point Now() override { return Clock::now(); }
    bool WaitUntil(Clock::time_point deadline) override;

    // The signal that asked for the stop, or 0.
    int StopSignal() const { return stopSignal_; }

private:
    int fd_ = -1;
    int stopSignal_ = 0;
    sigset_t savedMask_;            // the thread's mask before this clock
    struct sigaction savedPipe_{};  // SIGPIPE's disposition before this clock
};

}  // namespace tarnwick::cli
