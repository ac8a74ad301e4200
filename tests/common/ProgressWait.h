#pragma once
// Waiting for work that shows how far it got: the wait fails when the work
// stops, not at a time long enough on a quiet machine. A sanitizer build on a
// machine busy three times over is slow, and no slower to fail.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>

// Longer than any one piece of the work takes (a frame, a solid meshed) on a
// loaded machine, in a sanitizer build.
inline constexpr int kStalledMs = 60000;

// Handles GUI events until done() holds. Fails once progress() has kept its
// value for stalledMs: the work stopped. A wait that came near that says so
// (how near the tests run to failing on a loaded machine).
inline ::testing::AssertionResult PumpWhileProgressing(const std::function<bool()>& done,
                                                       const std::function<uint64_t()>& progress,
                                                       int stalledMs = kStalledMs)
{
    QElapsedTimer all, still;
    all.start();
    still.start();
    uint64_t last = progress();
    qint64 longest = 0;
    while (!done()) {
        if (const uint64_t now = progress(); now != last) {
            last = now;
            longest = std::max(longest, still.restart());
        } else if (still.elapsed() > stalledMs) {
            return ::testing::AssertionFailure() << "the work stopped: nothing moved for " << still.elapsed()
                                                 << " ms, " << all.elapsed() << " ms into the wait";
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    longest = std::max(longest, still.elapsed());
    if (longest > stalledMs / 4)
        std::cerr << "slow wait: nothing moved for " << longest << " ms (fails at " << stalledMs << "), "
                  << all.elapsed() << " ms in all\n";
    return ::testing::AssertionSuccess();
}
