/*
 * Finish decodes the texts queued by Add across threads, each into its own target. A thread-local
 * pointer names the innermost live batch of each thread: the constructor installs the new batch
 * and the destructor puts back the one it replaced.
 */
#include "database/ShapeReadBatch.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "database/ShapeOps.h"

namespace {
thread_local ShapeReadBatch* current = nullptr;
}  // namespace

ShapeReadBatch::ShapeReadBatch() : outer_(current) { current = this; }

ShapeReadBatch::~ShapeReadBatch() { current = outer_; }

ShapeReadBatch* ShapeReadBatch::Current() { return current; }

void ShapeReadBatch::Add(QByteArray text, TopoDS_Shape* target) { jobs_.push_back({std::move(text), target}); }

bool ShapeReadBatch::Finish()
{
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Each shape is built from its own text into its own target: the kernel
    // reads separate shapes on separate threads.
    auto work = [&] {
        // Each index goes to one thread only; after a failure no thread claims new jobs, so
        // targets of unclaimed jobs keep their old value.
        for (size_t i = next++; i < jobs_.size() && !failed; i = next++) {
            Job& job = jobs_[i];
            *job.target = TextToShape(QString::fromLatin1(job.text));
            job.text.clear();
            if (job.target->IsNull())
                failed = true;
        }
    };
    // The calling thread counts as one. A result of 0 from hardware_concurrency still gives one
    // thread, and zero jobs start no helpers.
    const size_t threads = std::min<size_t>(jobs_.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    jobs_.clear();
    return !failed;
}
