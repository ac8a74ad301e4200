#pragma once
// What the solid, extrude, Boolean and slice commands share: messages at the
// command line, stored sizes, and sorting a selection into solids and others.
#include <QString>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

class VexlorDocument;
class VexlorSelection;

// Adds a line to the drawing's command-line log.
void PrintMessage(VexlorDocument* doc, const QString& text);
// The text with its "%d" replaced by the count.
QString WithCount(const QString& text, int count);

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
// 1 with solids, 0 when none were picked (the caller asks again; the message is
// printed), 2 for an empty input, -1 when cancelled. `picked`, when given,
// receives the raw selection.
int SelectSolids(VexlorDocument* doc, const QString& prompt, SelectionClasses& classes,
                 bool acceptRegions = false, VexlorSelection* picked = nullptr);

// The loop of SIMP, UNIFYFACES and FIXSHAPE: each cycle selects with `prompt`
// and replaces every selected solid's shape by `clean` of it, as one undo step.
using ShapeCleanup = TopoDS_Shape (*)(const TopoDS_Shape&);
bool CleanUpSolidsCommand(VexlorDocument* doc, const QString& prompt, ShapeCleanup clean);

// Runs kernel work with its failures and signals caught: false when it failed.
// The work writes its results through its captures, outside the frame the
// signal handler jumps back to.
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
