#pragma once
// The program's start and end: every registration, the configuration folder
// with "Vexlor.cfg", "Vexlor.xml" and "Menu.xml", the main window's placement,
// its event loop and the order in which things are stored and destroyed.
#include <QString>

#include <functional>

class Vexlor;

// The user's application-data folder joined with "Vexlor" (XDG_DATA_HOME decides on Linux).
QString ConfigFolder();

// Registers the persistent classes, the configuration sections ("MainWindow", then
// "FileDialogs") and the commands, and sets the kernel's memory-manager switches.
// Runs before the main window is built; later calls do nothing.
void RegisterApplication();

// Runs the program: reads the configuration, builds, restores and shows the main
// window, runs it until it is closed, stores the three files and destroys the
// window. whenShown (for tests and timing) is called once the window is shown.
// Returns the exit code, 0 on every path.
int RunApplication(const std::function<void(Vexlor&)>& whenShown = {});
