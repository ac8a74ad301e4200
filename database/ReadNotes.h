#pragma once
// What reading a drawing file had to leave out, counted over the whole file so
// that the person is told once per file rather than once per object. Whoever
// reads a file holds a scope of its notes on the reading thread; an object being
// read reports to Current(). Readers that make objects on other threads (the
// helpers of a file read in runs, a read ahead of the drawing) give each of
// those threads a scope of their own notes, and add them to the caller's once
// the whole file was read.
#include <atomic>

class ReadNotes {
public:
    // Polyline segments left out because they do not join the segment before them.
    void AddDroppedSegments(int count) { droppedSegments_.fetch_add(count, std::memory_order_relaxed); }
    int DroppedSegments() const { return droppedSegments_.load(std::memory_order_relaxed); }
    // Adds these notes to those of this thread's scope, if any.
    void AddToCurrent() const;

    // The notes of the file whose objects this thread is making, or null.
    static ReadNotes* Current();

    class Scope {
    public:
        explicit Scope(ReadNotes& notes);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadNotes* outer_;
    };

private:
    std::atomic<int> droppedSegments_{0};
};
