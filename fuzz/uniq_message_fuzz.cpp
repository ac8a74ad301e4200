// libFuzzer target: arbitrary packets as what a later launch sends to the
// single-instance listener. Any crash, sanitizer report, leak or a list longer
// than the cap is a reader fault.
#include <cstdlib>

#include "fuzz/UniqPacketReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ReplayUniqPackets(data, size).size() > kMaxUniqArguments)
        std::abort();
    return 0;
}
