#pragma once
// What a soak run (a driver sending random input through the X server) needs
// from the program, present only when DRAVON_SOAK_SOCKET names a socket: the
// program listens there and answers, on the GUI thread, with the open windows and
// where their controls are, the active drawing's prompt and state, the registered
// commands, and the faults its checks found. The checks (the store and the
// display, see DatabaseCheck.h and DisplayCheck.h) run after every command line
// and on request; each fault is also written to standard error.
#include <memory>

class QObject;
class Vexlor;

// Before any drawing exists: the checks after each command line.
void InstallSoakChecks();
// Once the window is shown: starts answering on the socket. Null when the
// environment names none or it cannot be listened on (said on standard error).
std::unique_ptr<QObject> StartSoakProbe(Vexlor& window);
