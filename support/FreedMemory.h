#pragma once
// How the process's freed heap memory is kept or given back.

// Keeps freed memory with the process for reuse, once per process: up to 256 MB
// of freed memory at the top of a heap, and blocks of up to 4 MB served from the
// heaps rather than mapped and unmapped one by one. Work that allocates and frees
// big blocks over and over (the renderer's scratch of a frame, the mesher's
// megabyte per face) otherwise faults the same memory in again each time, page
// by page, on threads that then wait for one another on the process's mappings.
// Any thread.
void KeepFreedMemory();

// Gives the pages of freed heap memory back to the system. Worker threads
// allocate from heap arenas of their own; what they free there stays resident,
// and the GUI thread's allocations never reuse it. Call after a big piece of
// threaded work whose transient memory is gone (a drawing file read). Any thread.
void ReturnFreedMemory();
