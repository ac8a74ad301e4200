#pragma once
// What the benchmarks share: input files generated once into a private folder,
// the process's memory and a still frame's time, and a main for benchmarks that
// need the X display. The program's window and the waits on a drawing are in
// BenchProgram.h.
#include <QString>
#include <QTemporaryDir>

#include <functional>

class VexlorView;

// The process's private folder for generated files and the program's data.
QTemporaryDir& BenchFolder();

// The process's resident memory now (VmRSS), in kB.
long ResidentKb();

// The median of five frames of the view as it stands: what drawing the scene
// once costs the renderer. GUI thread.
double StillFrameMs(VexlorView& view);

// `name` in the bench folder, written by `write` on the first call only; empty
// when writing failed.
QString WrittenOnce(const QString& name, const std::function<bool(const QString& path)>& write);

// Writes `lines` short lines to `path`: line i from (i % 1000, i / 1000) to half a
// unit up and right of it, on a 1000-wide grid.
bool WriteDrawingOfLines(int lines, const QString& path);

// A drawing file of those lines in the bench folder; written once per size.
// Empty when it could not be written.
QString DrawingOfLines(int lines);

// A STEP file of boxes and cylinders on a grid, one root each; written once per
// size. Empty when it could not be written.
QString StepFileOfSolids(int solids);

// A drawing file of `count` sample bottles placed as MANYBOTTLES places them;
// read back, each is a shape of its own. Written once per size; empty when it
// could not be written.
QString DrawingOfBottles(int count);

// A drawing file of the solids STEPIN makes of StepFileOfSolids(count). Written
// once per size; empty when it could not be written.
QString DrawingOfStepSolids(int count);

// Runs the benchmarks named on the command line in a QApplication, on the X
// display unless QT_QPA_PLATFORM names another platform; `beforeExit` releases
// what must go before the application does.
int RunBenchmarksWithDisplay(int argc, char** argv, const std::function<void()>& beforeExit = {});
