#pragma once
// Turns the kernel's hardware signals (access violations, floating-point
// faults) into Standard_Failure exceptions that OCC_CATCH_SIGNALS blocks catch.
// Safe to call more than once.
void EnableKernelSignals();
