/*
 * Draws temporary rubber-band previews in numbered slots, where a subclass's Drag calls the Show
 * helpers with world coordinates. Each slot holds one presentation: the first Show for a slot
 * creates and displays it, and later ones update its geometry and redisplay it. Before any
 * geometry reaches the kernel, the preview origin is subtracted from it, and PlaceNew adds that
 * origin back as the presentation's transformation. Removing a preview takes it out of the context
 * and nulls its slot. UpdateViewer then redraws the overlays with whatever previews are left.
 */
#include "interaction/VexlorDragger.h"

#include "interaction/OverlayRedraw.h"
#include "interaction/PointParser.h"
#include "support/GuiThread.h"

#include <AIS_Circle.hxx>
#include <AIS_Line.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>

#include "display/RenderOrigin.h"

// context_ is fetched once. With no host it stays null, so slots are still filled but nothing is
// displayed, removed or redrawn.
VexlorDragger::VexlorDragger(DraggerHost* drawing, const gp_Pnt& base)
    : drawing_(drawing),
      context_(drawing ? drawing->DraggerContext() : Handle(AIS_InteractiveContext)()),
      displayMode_(0),
      base_(base)
{
    // Commands make their previews on the worker; the context belongs to the GUI thread.
    if (!context_.IsNull())
        runOnGui([this] { displayMode_ = context_->DisplayMode(); });
}

VexlorDragger::~VexlorDragger()
{
    // This must run before context_ is released, because RemovePreviews needs the context to take
    // the presentations out of the viewer.
    RemovePreviews();
    context_.Nullify();
}

// Returns true only when Drag finishes. A failure during the clean-up is swallowed as well, so no
// Standard_Failure leaves this method.
bool VexlorDragger::SafeDrag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    try {
        Drag(p, ucs);
        return true;
    } catch (const Standard_Failure&) {
    }
    try {
        RemovePreviews();
    } catch (const Standard_Failure&) {
    }
    return false;
}

void VexlorDragger::RemovePreviews()
{
    // The viewer is redrawn once, and only if at least one slot held a presentation; when every
    // slot is already empty, no redraw happens.
    bool removed = false;
    for (Handle(AIS_InteractiveObject)& prs : slots_) {
        if (prs.IsNull())
            continue;
        if (!context_.IsNull())
            context_->Remove(prs, false);
        prs.Nullify();
        removed = true;
    }
    if (removed)
        UpdateViewer();
}

std::vector<Handle(AIS_InteractiveObject)> VexlorDragger::Previews() const
{
    std::vector<Handle(AIS_InteractiveObject)> shown;
    for (const Handle(AIS_InteractiveObject)& prs : slots_)
        if (!prs.IsNull())
            shown.push_back(prs);
    return shown;
}

void VexlorDragger::SetPreviewMode(const Handle(AIS_InteractiveObject)& prs)
{
    if (displayMode_ == 3)
        prs->SetDisplayMode(1);
}

gp_Pnt VexlorDragger::ProjectToActiveUcs(const gp_Pnt& p) const
{
    // Without a host, the world axes stand in for the UCS. The target plane keeps the UCS
    // orientation but passes through base_.
    const gp_Ax3 ucs = drawing_ ? drawing_->DraggerUcs() : gp_Ax3();
    gp_Ax3 plane = ucs;
    plane.SetLocation(base_);
    return IntersectAlongUcsNormal(ucs, p, plane);
}

Handle(AIS_InteractiveObject)& VexlorDragger::Slot(size_t slot)
{
    // Grows on demand: asking for slot 5 on an empty vector gives six entries, and slots 0–4 stay
    // null.
    if (slots_.size() <= slot)
        slots_.resize(slot + 1);
    return slots_[slot];
}

Handle(AIS_InteractiveObject) VexlorDragger::Preview(size_t slot) const
{
    // Unlike Slot, this never grows the vector; a slot past the end reads as null.
    return slot < slots_.size() ? slots_[slot] : Handle(AIS_InteractiveObject)();
}

void VexlorDragger::ShowObject(size_t slot, const Handle(AIS_InteractiveObject)& object, bool update)
{
    Slot(slot) = object;
    if (context_.IsNull())
        return;
    // The object's own display mode wins; otherwise the context's mode is used. If the object
    // rejects that mode, it falls back to its own default.
    int mode = object->HasDisplayMode() ? object->DisplayMode() : context_->DisplayMode();
    if (!object->AcceptDisplayMode(mode))
        mode = object->DefaultDisplayMode();
    // Not selectable: a preview must never be detected by a pick or a snap.
    PutAbovePointerLayer(object);
    context_->Display(object, mode, -1, false);
    if (update)
        UpdateViewer();
}

void VexlorDragger::Redisplay(const Handle(AIS_InteractiveObject)& object, bool update)
{
    if (context_.IsNull())
        return;
    context_->Redisplay(object, false);
    if (update)
        UpdateViewer();
}

gp_XYZ VexlorDragger::offsetOf(const Handle(AIS_InteractiveObject)& prs) const
{
    // An existing preview keeps the offset it was placed at, so its new geometry matches that
    // placement even if the drawing's origin has moved since. Example: offset (1e6,0,0) turns
    // a=(1e6+2,3,0) into the local point (2,3,0).
    if (!prs.IsNull())
        return prs->LocalTransformation().TranslationPart();
    const RenderOrigin* origin = drawing_ ? drawing_->DraggerOrigin() : nullptr;
    return origin ? origin->Origin() : gp_XYZ();
}

void VexlorDragger::PlaceNew(const Handle(AIS_InteractiveObject)& prs) const
{
    if (const RenderOrigin* origin = drawing_ ? drawing_->DraggerOrigin() : nullptr)
        origin->Place(prs, RenderOrigin::Layer::Pointer);
}

// Each preview's geometry is given relative to the previews' origin, near what
// the view shows: far from the world's origin the renderer's floats
// would otherwise make the band jump in steps and miss the cursor.
void VexlorDragger::ShowSegment(size_t slot, const gp_Pnt& a, const gp_Pnt& b, bool update)
{
    // The cast gives null when the slot is empty or holds a different kind of presentation; in
    // that case a new line is created for the slot.
    Handle(AIS_Line) line = Handle(AIS_Line)::DownCast(Preview(slot));
    const gp_XYZ o = offsetOf(line);
    Handle(Geom_CartesianPoint) from = new Geom_CartesianPoint(a.XYZ() - o);
    Handle(Geom_CartesianPoint) to = new Geom_CartesianPoint(b.XYZ() - o);
    if (line.IsNull()) {
        line = new AIS_Line(from, to);
        PlaceNew(line);
        ShowObject(slot, line, update);
        return;
    }
    line->SetPoints(from, to);
    Redisplay(line, update);
}

void VexlorDragger::ShowInfiniteLine(size_t slot, const gp_Lin& geometry, bool update)
{
    Handle(AIS_Line) line = Handle(AIS_Line)::DownCast(Preview(slot));
    const Handle(Geom_Line) local = new Geom_Line(geometry.Translated(-gp_Vec(offsetOf(line))));
    if (line.IsNull()) {
        line = new AIS_Line(local);
        PlaceNew(line);
        ShowObject(slot, line, update);
        return;
    }
    line->SetLine(local);
    Redisplay(line, update);
}

void VexlorDragger::ShowCircle(size_t slot, const gp_Circ& geometry, std::optional<std::pair<double, double>> range,
                               bool update)
{
    Handle(AIS_Circle) prs = Handle(AIS_Circle)::DownCast(Preview(slot));
    // A translation leaves the circle's parameters, so the range holds.
    Handle(Geom_Circle) circle = new Geom_Circle(geometry.Translated(-gp_Vec(offsetOf(prs))));
    if (prs.IsNull()) {
        // The range is the first and last parameter of the arc on the circle.
        prs = range ? new AIS_Circle(circle, range->first, range->second) : new AIS_Circle(circle);
        PlaceNew(prs);
        ShowObject(slot, prs, update);
        return;
    }
    prs->SetCircle(circle);
    // When no range is given on an update, the arc parameters set earlier are left unchanged.
    if (range) {
        prs->SetFirstParam(range->first);
        prs->SetLastParam(range->second);
    }
    Redisplay(prs, update);
}

void VexlorDragger::ShowShape(size_t slot, const TopoDS_Shape& shape,
                              const std::function<void(const Handle(AIS_Shape)&)>& onCreate, bool update)
{
    Handle(AIS_Shape) prs = Handle(AIS_Shape)::DownCast(Preview(slot));
    const gp_XYZ o = offsetOf(prs);
    gp_Trsf toLocal;
    toLocal.SetTranslation(-gp_Vec(o));
    // A location, not a copy: the kernel applies it in double precision when it draws.
    const TopoDS_Shape local = o.Modulus() == 0. ? shape : shape.Moved(TopLoc_Location(toLocal));
    if (prs.IsNull()) {
        prs = new AIS_Shape(local);
        PlaceNew(prs);
        // onCreate runs after placement but before the first Display, so its styling is already
        // there in the first frame.
        if (onCreate)
            onCreate(prs);
        ShowObject(slot, prs, update);
        return;
    }
    prs->Set(local);
    Redisplay(prs, update);
}

void VexlorDragger::RemovePreview(size_t slot, bool update)
{
    // A slot that is past the end or already empty is a no-op and triggers no redraw.
    if (slot >= slots_.size() || slots_[slot].IsNull())
        return;
    if (!context_.IsNull())
        context_->Remove(slots_[slot], false);
    slots_[slot].Nullify();
    if (update)
        UpdateViewer();
}

void VexlorDragger::UpdateViewer()
{
    // The overlays are redrawn with exactly the previews still held in non-null slots.
    RedrawOverlays(context_, Previews());
}
