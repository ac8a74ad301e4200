#pragma once
// The slow first steps of a process's 3D graphics that need no window, done on a
// thread of their own while the program starts, so that the first drawing shown
// does not freeze the window for them: the kernel's list of the system's fonts
// (built when a view first draws text, the axis labels) and the loading of the X
// server's OpenGL driver library (which asking for a frame-buffer configuration on
// an X connection of the thread's own does). The kernel's graphic driver, its
// views and every drawing stay on the GUI thread; the first driver made waits for
// the thread. GUI thread.
struct _XDisplay;

namespace GraphicsPreparation {

// Starts the thread, once per process, for the X display Qt draws on.
void Start(_XDisplay* qtDisplay);
// The thread has finished, or none was started: Wait would not block.
bool Finished();
// Waits for the thread if one was started; call it before the first graphic driver
// is made (the kernel's font list must not be built on two threads at once).
void Wait();
// Closes the thread's X connection (the driver the program made keeps the OpenGL
// library loaded). Call it once a graphic driver exists.
void Release();

}  // namespace GraphicsPreparation
