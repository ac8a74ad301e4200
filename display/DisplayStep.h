#pragma once
// The display brings a drawing on, samples curves for the view and meshes solids
// for it a step a turn of the event loop: a step works about this long on its
// clock, in milliseconds, then lets the loop react; a frame a step asks for
// comes at its end or in a turn of its own.
constexpr int kDisplayStepMs = 20;
