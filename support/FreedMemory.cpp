#include "support/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemory()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Setting the trim threshold ends the C library's own adjustment of the
        // mapping threshold, which would otherwise have grown to the biggest
        // block freed: left at its 128 KB start, every bigger block is a mapping
        // of its own again.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
    });
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);  // about 6 ms after a read of 1,000,000 lines
#endif
}
