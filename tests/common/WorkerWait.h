#pragma once
// Waiting for a drawing's worker. A command's kernel work (a boolean, a fillet,
// a solid meshed) takes what a busy machine gives it, so these waits fail when
// the program stops working, not at a time that is long on a quiet machine.
#include <time.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>

#include "common/PostedEvents.h"
#include "common/ProgressWait.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"

// The CPU time the program's threads other than the calling one (the GUI
// thread) have used, in steps of 20 ms, never falling: it grows while the
// worker computes, the display samples or meshes, or the renderer draws, and
// stands while they all wait. The step is coarse so that a worker woken now and
// then to answer a marker, which costs it microseconds, is not taken for work.
inline uint64_t OtherThreadsWork()
{
    static std::atomic<uint64_t> highest{0};
    timespec process{}, thread{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    const auto us = [](const timespec& t) { return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u; };
    const uint64_t others = (us(process) - std::min(us(process), us(thread))) / 20000u;
    uint64_t seen = highest.load();
    while (others > seen && !highest.compare_exchange_weak(seen, others)) {
    }
    return std::max(seen, others);
}

// Handles GUI events until done() holds, for as long as the program works.
inline bool PumpWhileWorking(const std::function<bool()>& done, int stalledMs = kStalledMs)
{
    const ::testing::AssertionResult result = PumpWhileProgressing(done, OtherThreadsWork, stalledMs);
    if (!result)
        std::cerr << result.message() << "\n";
    return bool(result);
}

// Until every line typed was taken and no command runs, then until what that
// posted to the GUI thread is handled. A marker pushed to the worker runs when
// it next waits, in its loop or inside a request; a command that waits for
// input is asked again every quarter of a second, not at once, so that the
// markers themselves are not counted as work.
inline bool WaitWorkerIdle(VexlorDocument& doc, int stalledMs = kStalledMs)
{
    std::shared_ptr<std::atomic<bool>> ran;
    QElapsedTimer sinceRun;
    const auto push = [&] {
        ran = std::make_shared<std::atomic<bool>>(false);
        doc.Push([ran = ran] { *ran = true; });
    };
    push();
    const bool idle = PumpWhileWorking(
        [&] {
            if (!ran) {
                if (sinceRun.elapsed() >= 250)
                    push();
                return false;
            }
            if (!ran->load())
                return false;
            if (!doc.GetLineInput().HasInput() && !doc.ReadInputFlags().commandRunning)
                return true;
            ran.reset();
            sinceRun.start();
            return false;
        },
        stalledMs);
    return idle && HandlePostedEvents();
}
