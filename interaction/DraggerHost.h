#pragma once
// What a rubber-band preview needs from the drawing it belongs to. The drawing
// implements it; tests use a small stand-in.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <Standard_Handle.hxx>
#include <gp_Ax3.hxx>

#include <vector>

class RenderOrigin;

class DraggerHost {
public:
    virtual ~DraggerHost() = default;
    // The drawing's interactive context.
    virtual Handle(AIS_InteractiveContext) DraggerContext() const = 0;
    // The UCS of the view the waiting request reads points in.
    virtual gp_Ax3 DraggerUcs() const = 0;
    // A fresh display object of an entity, apart from the entity's own, its
    // geometry given as offsets from DraggerOrigin() (the dragger moves it there);
    // null for ids that are no entity.
    virtual Handle(AIS_InteractiveObject) NewEntityPresentation(int id) = 0;
    // One fresh display object for those of the ids that are curves drawn
    // together, taken out of `ids`; null when there are none (or no such drawing).
    virtual Handle(AIS_InteractiveObject) NewCurvesPresentation(std::vector<int>& ids) { return nullptr; }
    // Where previews are drawn from: near what the input view shows (see
    // DrawingDisplay::PreviewOrigin); null when they are drawn in world coordinates.
    virtual const RenderOrigin* DraggerOrigin() const { return nullptr; }
};
