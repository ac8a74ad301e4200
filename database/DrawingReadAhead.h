#pragma once
// A drawing file read on a thread of its own before the drawing that takes it
// exists: the program started with a file reads it while its window and view
// are being made.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QString>

#include "database/VexlorDatabase.h"
#include "support/ReadNotes.h"

class DrawingReadAhead {
public:
    explicit DrawingReadAhead(const QString& path);
    ~DrawingReadAhead();  // waits for the read
    DrawingReadAhead(const DrawingReadAhead&) = delete;
    DrawingReadAhead& operator=(const DrawingReadAhead&) = delete;

    const QString& Path() const { return path_; }

    // Waits for the read, reporting its progress through db.WhenProgress, and
    // gives `db` the drawing as LoadDrawingFile(db, Path()) would have read it,
    // with what the read left out added to `notes`, if given. Once only: a
    // second call fails.
    bool TakeInto(VexlorDatabase& db, QString* error = nullptr, ReadNotes* notes = nullptr);

private:
    void read();
    void waitReporting(const std::function<void(int, int)>& progress);

    const QString path_;
    VexlorDatabase read_;
    QString error_;
    ReadNotes notes_;
    bool readOk_ = false;
    bool taken_ = false;
    std::atomic<int> position_{0};
    std::atomic<int> total_{0};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};
