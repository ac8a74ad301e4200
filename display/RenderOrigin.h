#pragma once
// The point a drawing is drawn from. The renderer works in single floats: in
// world coordinates a drawing at map coordinates (millions of units from the
// world's origin) keeps about a tenth of a unit, and its arcs come out jagged
// when zoomed in. So the drawing's curves keep their points as offsets from
// this origin (floats still), their display objects are moved to it, and they
// lie in layers of their own whose origin it is: the kernel then combines the
// camera with the origin in double precision, and the floats it hands the
// graphics card stay small. Picking reads the same offsets through the
// objects' transformation, in double precision.
//
// The layers mirror the kernel's own (the model's, the pointer's, the
// highlight's), each just after its counterpart with the same settings, so
// depth, picking order and immediate redraws stay as they were. The kernel's
// layers belong to the graphic driver that every drawing shares: each drawing
// has layers of its own, their ids drawn from one process-wide pool. GUI thread.
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <V3d_Viewer.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

class RenderOrigin {
public:
    enum class Layer { Model, Pointer, Highlight };

    // Makes the layers, drawing from the world's origin until one is chosen. No
    // viewer: everything stays in world coordinates (the kernel's layers).
    explicit RenderOrigin(const Handle(V3d_Viewer)& viewer);
    ~RenderOrigin();
    RenderOrigin(const RenderOrigin&) = delete;
    RenderOrigin& operator=(const RenderOrigin&) = delete;

    // The first point given (from the first curve the drawing shows) becomes the
    // origin; later calls keep it.
    void Choose(const gp_XYZ& point);
    // Draws from the point from now on. What was placed before keeps its place
    // (a layer's origin sets only the precision), drawn as precisely as its
    // offsets from where it was placed allow.
    void MoveTo(const gp_XYZ& point);
    // The layers draw from the point, near what a view shows; offsets are still
    // given from Origin(). Objects placed with offsets from a point of their own
    // near them (PlaceAt) are then drawn precisely wherever they lie.
    void DrawFrom(const gp_XYZ& point);
    bool IsChosen() const { return chosen_; }
    // The point offsets are given from.
    const gp_XYZ& Origin() const { return origin_; }
    // The point the layers draw from.
    const gp_XYZ& DrawnFrom() const { return drawnFrom_; }
    // From offsets to the world: the translation by the origin.
    gp_Trsf ToWorld() const;
    Graphic3d_ZLayerId LayerId(Layer layer) const;

    // Puts an object whose geometry is given as offsets from the origin into
    // the layer, moved to the origin (after `placement`, which acts in the world).
    void Place(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_Trsf& placement = gp_Trsf()) const;
    // Puts an object whose geometry is given as offsets from `from` into the
    // layer, moved to that point.
    void PlaceAt(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_XYZ& from) const;

private:
    bool drawLayersFrom(const gp_XYZ& point);
    void place(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_Trsf& toWorld) const;

    Handle(V3d_Viewer) viewer_;
    gp_XYZ origin_;
    gp_XYZ drawnFrom_;
    bool chosen_ = false;
    Graphic3d_ZLayerId layers_[3] = {Graphic3d_ZLayerId_Default, Graphic3d_ZLayerId_Top, Graphic3d_ZLayerId_Topmost};
    bool own_ = false;  // layers_ were made here
};
