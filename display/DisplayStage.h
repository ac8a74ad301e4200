#pragma once
// How far the drawing's display has brought one of its display objects (a batch
// of curves, a solid): each goes through these in order, and only forward.
#include <cstdint>

enum class DisplayStage : uint8_t {
    Waiting,   // not yet in the context: nothing drawn, nothing to pick
    Computed,  // drawn in the context, its renderer buffers made, hidden in the views
    Shown,     // shown in the views; the selector does not know it yet
    Pickable,  // known to the selector
};

class StageScheduler;

// The stage of one display object, batch or solid alike: anyone reads it, the
// scheduler alone moves it, and only forward. An object that has to start over
// (taken out of the context) is a new object to the store, at Waiting.
class ObjectStage {
public:
    DisplayStage Get() const { return stage_; }

private:
    friend class StageScheduler;
    // A move to where it is, or back, leaves it where it is.
    void advanceTo(DisplayStage next)
    {
        if (next > stage_)
            stage_ = next;
    }

    DisplayStage stage_ = DisplayStage::Waiting;
};
