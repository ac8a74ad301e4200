#pragma once
// What reading a drawing file had to leave out, counted over the whole file so
// that the person is told once per file rather than once per object. Whoever
// reads a file holds the notes and hands them down the reader beside its limits;
// the archive an object is read from carries them to the object (XmlIO::Notes).
// The helper threads of a read add to the same notes at once.
#include <atomic>

class ReadNotes {
public:
    // Polyline segments left out because they do not join the segment before them.
    void AddDroppedSegments(int count) { droppedSegments_.fetch_add(count, std::memory_order_relaxed); }
    int DroppedSegments() const { return droppedSegments_.load(std::memory_order_relaxed); }
    void Add(const ReadNotes& other) { AddDroppedSegments(other.DroppedSegments()); }

private:
    std::atomic<int> droppedSegments_{0};
};
