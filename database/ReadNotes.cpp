/*
 * Each thread's current notes live in a thread-local pointer, and scopes nest by restoring the
 * pointer they replaced.
 */
#include "database/ReadNotes.h"

namespace {
thread_local ReadNotes* current = nullptr;
}  // namespace

ReadNotes* ReadNotes::Current() { return current; }

void ReadNotes::AddToCurrent() const
{
    // Skipping itself avoids counting its segments twice.
    if (current && current != this)
        current->AddDroppedSegments(DroppedSegments());
}

ReadNotes::Scope::Scope(ReadNotes& notes) : outer_(current) { current = &notes; }

ReadNotes::Scope::~Scope() { current = outer_; }
