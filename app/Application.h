#pragma once
// The program's start and end: every registration, the configuration folder
// with "Vexlor.cfg", "Vexlor.xml" and "Menu.xml", the main window's placement,
// its event loop and the order in which things are stored and destroyed.
#include <QString>
#include <QStringList>

#include <functional>

class Vexlor;

// The user's configuration folder joined with "Vexlor" (XDG_CONFIG_HOME decides), the
// one place for the settings, the menu file and the window state.
QString ConfigFolder();

// Registers the persistent classes, the configuration sections ("MainWindow", then
// "FileDialogs") and the commands, and sets the kernel's memory-manager switches.
// Runs before the main window is built; later calls do nothing.
void RegisterApplication();

// Runs the program: lets the updater decide whether this process shows the program
// at all, reads the configuration, hands the arguments to a running first instance
// (and ends) or builds, restores and shows the main window, opens the drawings
// named in `arguments` (and in those of later launches), runs it until it is
// closed, stores the three files and destroys the window. whenShown (for tests and
// timing) is called once the window is shown. Returns the exit code, 0 on every path.
int RunApplication(const QStringList& arguments, const std::function<void(Vexlor&)>& whenShown = {});
// The same with the arguments Qt's own (QCoreApplication::arguments, decoded as UTF-8).
int RunApplication(const std::function<void(Vexlor&)>& whenShown = {});

// The arguments a launch passes on: file names made absolute (a later launch may
// run in another folder than the first instance), options as they are. An
// argument that starts with "-" is an option unless "--" came before it.
QStringList AbsoluteArguments(const QStringList& arguments);
