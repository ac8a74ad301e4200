#pragma once
// What the solid, extrude, Boolean and slice commands share: sorting a
// selection into solids and others, and the selection requests they open with.
#include <QString>
#include <TopoDS_Shape.hxx>

#include <vector>

#include "commands/CommandLog.h"
#include "commands/KernelCalls.h"
#include "interaction/InputResult.h"

class VexlorDocument;
class VexlorSelection;

// A selection sorted into solids (shape entities) and the other entities;
// erased objects are neither.
struct SelectionClasses {
    std::vector<int> solids;
    std::vector<int> others;
};
// `acceptRegions`: every shape-holding entity (solids and regions) counts as a solid.
SelectionClasses ClassifySelection(VexlorDocument* doc, const VexlorSelection& selection,
                                   bool acceptRegions = false);
// A shape with at least a vertex: one a solid entity can show and be picked by.
bool HasGeometry(const TopoDS_Shape& shape);

// Prints "Discarded %d non-solid objects" when there are others.
void ReportDiscarded(VexlorDocument* doc, const SelectionClasses& classes);

// The opening request of the solid commands: selects with `prompt`, clears the
// drawing's selection, sorts what was picked and reports the discarded objects.
// Value with solids, Retry when none were picked (the message is printed; the
// caller asks again), Empty for an empty input, Cancelled. `picked`, when given,
// receives the raw selection. For a change, solids on locked layers are left out.
InputResult SelectSolids(VexlorDocument* doc, const QString& prompt, SelectionClasses& classes,
                         bool acceptRegions = false, VexlorSelection* picked = nullptr,
                         SelectionUse use = SelectionUse::Change);

// The opening request of UNION and INTERSECT, "Select objects :": Value with at
// least two solids (the discarded objects reported), Retry with fewer (no solid
// prints `noSolidMessage`, one "Must select at least 2 solids"), Empty, Cancelled.
InputResult SelectSolidsToCombine(VexlorDocument* doc, SelectionClasses& classes, const QString& noSolidMessage);

// The loop of SIMP, UNIFYFACES and FIXSHAPE: each cycle selects with `prompt`
// and replaces every selected solid's shape by `clean` of it, as one undo step.
using ShapeCleanup = TopoDS_Shape (*)(const TopoDS_Shape&);
bool CleanUpSolidsCommand(VexlorDocument* doc, const QString& prompt, ShapeCleanup clean);
