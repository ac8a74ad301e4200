#pragma once
// What a soak run (a driver sending random input through the X server) needs
// from the program, present only when DRAVON_SOAK_SOCKET names a socket: the
// program listens there (see SoakSocket.h) and answers, on the GUI thread, with
// the open windows and where their controls are, the active drawing's prompt and
// state, the registered commands, and the faults its checks found. The checks
// (the store and the display, see DatabaseCheck.h and DisplayCheck.h) run after
// every command line and on request; each fault is also written to standard error.
#include <memory>

#include "app/SoakSocket.h"

class Vexlor;

// Before any drawing exists: listens on the socket DRAVON_SOAK_SOCKET names and
// installs the checks after each command line. Null, and no checks, when the
// variable is unset or empty or the socket cannot be had (said on standard
// error): the checks scan the whole drawing after every command line, which only
// a driver that reads their faults may ask for.
std::unique_ptr<SoakSocket> StartSoakProbe();
// Once the window is shown: the probe answers about it (requests wait till then).
void ServeSoakProbe(SoakSocket& probe, Vexlor& window);
