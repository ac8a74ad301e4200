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
