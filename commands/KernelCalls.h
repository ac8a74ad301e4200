#pragma once
// Kernel work inside a command, with the kernel's failures and signals caught.
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

// Runs the work: false when the kernel failed. The work writes its results
// through its captures, outside the frame the signal handler jumps back to.
template <class Work>
bool CatchKernel(Work&& work)
{
    try {
        OCC_CATCH_SIGNALS
        work();
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}
