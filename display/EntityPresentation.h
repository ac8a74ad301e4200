#pragma once
// The display object of an entity drawn apart from the curve batches: solids and
// other shapes as textured shaded shapes, and a copy of any entity that a
// transform preview drags about. Built from the entity's data; the entity itself
// keeps no display object. Display objects are made and changed on the GUI thread.
#include <AIS_InteractiveObject.hxx>
#include <gp_XYZ.hxx>

class VexlorDbObject;

// The entity's display object: `previous` (what showed it before) brought up to
// date when it is of the kind the entity needs, a new object otherwise. Null when
// there is nothing to draw (a degenerate curve, no shape). Colour, line type,
// material, texture and transparency come from the entity as it is now. Its
// geometry is given as offsets from `from` (a drawing's origin, RenderOrigin:
// the caller moves the object there). Kernel failures reach the caller.
Handle(AIS_InteractiveObject) BuildPresentation(const VexlorDbObject& entity,
                                                const Handle(AIS_InteractiveObject)& previous = nullptr,
                                                const gp_XYZ& from = gp_XYZ());

// The expensive part of showing an entity, done on the committing thread ahead of
// the GUI-thread synchronisation: the mesh of a shape and its texture picture.
// Kernel failures are absorbed (a shape the mesher fails on shows as wireframe).
void PrepareForDisplay(const VexlorDbObject& entity);
