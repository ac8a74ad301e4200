#pragma once
// The longest time the GUI thread stays busy: a 10 ms timer ticks on it, and the
// longest gap between two ticks is the longest time the window could not repaint
// or react. GUI thread.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StallMeter {
public:
    StallMeter()
    {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap in milliseconds.
    double Stop()
    {
        Tick();
        timer_.stop();
        return double(longest_) / 1e6;
    }
    // When that gap ended, in milliseconds from the start.
    double LongestEndedAt() const { return double(longestAt_) / 1e6; }

private:
    void Tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestAt_ = now;
        }
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0, longestAt_ = 0;
};
