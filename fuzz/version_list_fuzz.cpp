// libFuzzer target: arbitrary bytes as the update server's "versions" text.
#include <cstdlib>

#include "fuzz/VersionListCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!VersionListHolds(data, size))
        std::abort();
    return 0;
}
