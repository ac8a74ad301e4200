/*
 * Reads a drawing file on a thread of its own into a private database, then gives it once to the
 * caller's database. The read stores its result and signals under the mutex; TakeInto waits,
 * polling progress every 50 ms, joins the thread and moves the drawing over with TakeReadDrawing.
 */
#include "database/DrawingReadAhead.h"

#include <chrono>

#include "database/DrawingFile.h"

DrawingReadAhead::DrawingReadAhead(const QString& path) : path_(path)
{
    read_.WhenProgress = [this](int position, int total) {
        total_.store(total, std::memory_order_relaxed);
        position_.store(position, std::memory_order_relaxed);
    };
    // Started last, after the progress callback is set, so the read sees every member ready.
    thread_ = std::thread([this] { read(); });
}

DrawingReadAhead::~DrawingReadAhead()
{
    if (thread_.joinable())
        thread_.join();
}

void DrawingReadAhead::read()
{
    QString error;
    const bool ok = LoadDrawingFile(read_, path_, {}, &error, &notes_);
    // The read drawing no longer reports into this object once it is handed on.
    read_.WhenProgress = nullptr;
    const std::lock_guard<std::mutex> lock(mutex_);
    readOk_ = ok;
    error_ = error;
    done_ = true;
    finished_.notify_all();
}

void DrawingReadAhead::waitReporting(const std::function<void(int, int)>& progress)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!finished_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
        const int total = total_.load(std::memory_order_relaxed);
        // A total of zero or less means the read has reported nothing yet.
        if (!progress || total <= 0)
            continue;
        // Unlocked so the read can finish while progress is being shown.
        lock.unlock();
        progress(position_.load(std::memory_order_relaxed), total);
        lock.lock();
    }
}

bool DrawingReadAhead::TakeInto(VexlorDatabase& db, QString* error, ReadNotes* notes)
{
    waitReporting(db.WhenProgress);
    if (thread_.joinable())
        thread_.join();
    // A second call finds taken_ set and fails.
    if (taken_ || !readOk_) {
        if (error)
            *error = taken_ ? QStringLiteral("the drawing read was taken already") : error_;
        return false;
    }
    taken_ = TakeReadDrawing(db, read_, error);
    if (taken_ && notes)
        notes->Add(notes_);
    return taken_;
}
