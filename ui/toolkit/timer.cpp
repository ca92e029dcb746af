/*
 * Keeps a QTimer running only while enabled with a nonzero interval; both setters funnel into
 * Apply, which starts or stops it.
 */
#include "ui/toolkit/timer.h"

#include <algorithm>
#include <limits>

namespace tarnwick::ui {

TTimer::TTimer(Qt::TimerType precision) {
    timer_.setTimerType(precision);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    // Stopping first lets Apply restart at the new period.
    timer_.stop();
    Apply();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply();
}

void TTimer::Apply() {
    if (!enabled_ || interval_ == 0) {
        timer_.stop();
        return;
    }
    if (timer_.isActive()) return;
    // QTimer takes int, so larger intervals are clamped to its maximum.
    const unsigned limit = std::numeric_limits<int>::max();
    timer_.start(static_cast<int>(std::min(interval_, limit)));
}

}  // namespace tarnwick::ui
