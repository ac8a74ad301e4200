#pragma once
// EXTRUDE: sweeps planar curves along their plane's normal into new shapes.
#include <TopoDS_Shape.hxx>

class VexlorDocument;
class VexlorEntity;

// The entity's profile (its face, else its wire) swept `height` along the normal of
// the profile's plane, cleaned up; a null shape when the entity has no planar
// profile or the kernel builds no prism. Kernel failures reach the caller.
TopoDS_Shape ExtrudeEntity(const VexlorEntity& entity, double height);

bool ExtrudeCommand(VexlorDocument* doc);

void RegisterExtrudeCommands();
