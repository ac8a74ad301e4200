#pragma once
// UNION, SUBTRACT, INTERSECT, INTERFERE and SIMP: solids combined by the
// Boolean operations, and their faces merged.
#include <TopoDS_Shape.hxx>

class VexlorDocument;

bool UnionCommand(VexlorDocument* doc);
bool SubtractCommand(VexlorDocument* doc);
bool IntersectCommand(VexlorDocument* doc);
bool InterfereCommand(VexlorDocument* doc);
bool SimplifyCommand(VexlorDocument* doc);

void RegisterBooleanCommands();

// The shape operations the commands run (FuseShapes, CutShapes, CommonShapes);
// tests swap in failing ones. Set them only while no command runs.
using ShapeBooleanFn = bool (*)(const TopoDS_Shape&, const TopoDS_Shape&, TopoDS_Shape&);
struct ShapeBooleans {
    ShapeBooleanFn fuse;
    ShapeBooleanFn cut;
    ShapeBooleanFn common;
};
ShapeBooleans& BooleanOperations();
