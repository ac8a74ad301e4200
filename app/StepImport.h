#pragma once
// Reading STEP files into kernel shapes. Worker thread: reading and transfer
// are heavy kernel work and never run on the GUI thread.
#include <TopoDS_Shape.hxx>

#include <QString>

#include <functional>
#include <vector>

// Sets the reader's process-wide parameters: assemblies read as shapes
// ("read.step.assembly.level" 4) and shapes by their ABSR representation
// ("read.step.shape.repr" 2). The STEP controller is initialised first, since
// before that the parameters do not exist and setting them does nothing.
void SetStepReaderParameters();

// Told the step and the number of steps while the roots are transferred.
using StepProgressFn = std::function<void(int current, int total)>;

// The shapes of the file's transferable roots, one per root that gave a shape.
// A root that comes out empty with the program's parameters (an assembly at
// level 4) is read again with every assembly level; shapes without geometry
// are left out. A file that cannot be read (missing, empty, truncated, not
// STEP) gives no shapes, as does a kernel failure during reading or transfer;
// error then says why.
std::vector<TopoDS_Shape> ReadStepShapes(const QString& path, const StepProgressFn& progress = {},
                                         QString* error = nullptr);
