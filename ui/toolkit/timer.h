#pragma once
// TTimer: raises OnTimer every Interval milliseconds while Enabled. An Interval of 0 keeps
// it silent.

#include <QTimer>

#include <functional>

namespace tarnwick::ui {

class TTimer {
public:
    explicit TTimer(Qt::TimerType precision = Qt::CoarseTimer);

    unsigned Interval() const { return interval_; }
    // A new interval restarts the period of a running timer.
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return enabled_; }
    // Setting the value it already has changes nothing: a running timer keeps its rhythm.
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    void Apply();

    QTimer timer_;
    unsigned interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace tarnwick::ui
