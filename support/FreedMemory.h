#pragma once
// Gives the pages of freed heap memory back to the system. Worker threads
// allocate from heap arenas of their own; what they free there stays resident,
// and the GUI thread's allocations never reuse it. Call after a big piece of
// threaded work whose transient memory is gone (a drawing file read). Any thread.
void ReturnFreedMemory();
