#pragma once
// For builds with AddressSanitizer: Mesa's software renderer keeps a few bytes to
// the end of the process, but is unloaded before the leak check runs, which then
// names no library for them and so cannot match the renderer's suppression.

// Loads the renderer for good (never unloaded), so that the check can name it;
// does nothing in other builds. Call once, before any view is made.
void KeepRendererForLeakCheck();
