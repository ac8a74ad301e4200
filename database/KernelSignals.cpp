/*
 * call_once installs the kernel's signal handlers only once, even across threads.
 */
#include "database/KernelSignals.h"

#include <OSD.hxx>
#include <mutex>

void EnableKernelSignals()
{
    static std::once_flag once;
    std::call_once(once, [] { OSD::SetSignal(false); });
}
