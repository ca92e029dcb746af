/*
 * Turns SIGINT, SIGTERM and SIGHUP into events the tick loop can read. The constructor blocks them
 * for the calling thread and opens a signalfd on them, and WaitUntil polls that descriptor with
 * the time left until the deadline. A stop signal ends the wait early and is kept for StopSignal;
 * otherwise the wait returns at the deadline. The destructor restores the saved signal mask and
 * SIGPIPE disposition, and a signal mask belongs to one thread, so the clock is built, used and
 * destroyed on one thread.
 */
#include "cli/live_clock.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tarnwick::cli {

namespace {

// One set serves both the block and the signalfd, so the two always cover the same signals.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

SignalTickClock::SignalTickClock() {
    const sigset_t stop = StopSignals();
    // Blocking comes first because a signalfd only receives blocked signals; unblocked, they would
    // take their default action and end the process.
    if (const int error = pthread_sigmask(SIG_BLOCK, &stop, &savedMask_); error != 0)
        throw std::runtime_error(std::string("cannot block the stop signals: ") +
                                 std::strerror(error));
    fd_ = signalfd(-1, &stop, SFD_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        // The destructor does not run for a constructor that throws, so the block is undone here.
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
        throw std::runtime_error(std::string("cannot watch the stop signals: ") +
                                 std::strerror(error));
    }
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &savedPipe_);
}

SignalTickClock::~SignalTickClock() {
    // A stop signal still pending after the descriptor closes is delivered with its old action
    // once the mask is restored.
    close(fd_);
    sigaction(SIGPIPE, &savedPipe_, nullptr);
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

bool SignalTickClock::WaitUntil(Clock::time_point deadline) {
    for (;;) {
        const auto remaining = deadline - Clock::now();
        // A deadline already past gives a zero timeout, so ppoll only checks for a pending signal;
        // 1.5 s left gives {1, 500000000}.
        const auto nanoseconds =
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       remaining).count());
        const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                               static_cast<long>(nanoseconds % 1'000'000'000)};
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ppoll(&watched, 1, &timeout, nullptr);
        if (ready > 0) {
            signalfd_siginfo info;
            // A short read leaves stopSignal_ unchanged, but the wait still reports a stop.
            if (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                stopSignal_ = static_cast<int>(info.ssi_signo);
            return false;
        }
        // On EINTR the loop recomputes the time left instead of waiting the full span again.
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error(std::string("cannot wait for the next tick: ") +
                                     std::strerror(errno));
        // The deadline is checked against the clock, so an early timeout loops again instead of
        // reporting the tick.
        if (Clock::now() >= deadline) return true;
    }
}

}  // namespace tarnwick::cli
