#pragma once
// The rubber-band preview of a waiting point request: temporary kernel
// presentations in the drawing's context (never drawing objects) that follow
// the cursor. A command builds the dragger on its worker and hands it to the
// request; from then on it lives on the GUI thread: Drag on every mouse move,
// destruction when the request ends, which removes the previews.
#include "interaction/DraggerHost.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <AIS_Shape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>

#include <functional>
#include <optional>
#include <vector>

class VexlorDragger {
public:
    VexlorDragger(DraggerHost* drawing, const gp_Pnt& base);
    virtual ~VexlorDragger();
    VexlorDragger(const VexlorDragger&) = delete;
    VexlorDragger& operator=(const VexlorDragger&) = delete;

    // Shows the preview for the current point in the given UCS. May throw a kernel
    // failure on degenerate input; callers use SafeDrag.
    virtual void Drag(const gp_Pnt& p, const gp_Ax3& ucs) {}
    // Drag with every kernel failure caught: the previews are removed then, so a
    // failing move shows nothing instead of a stale or broken preview. GUI thread.
    bool SafeDrag(const gp_Pnt& p, const gp_Ax3& ucs);
    // Removes every preview from the context (the next Drag makes them again).
    void RemovePreviews();

    const gp_Pnt& GetBasePoint() const { return base_; }
    DraggerHost* GetDrawing() const { return drawing_; }
    // The previews now shown, in slot order (for tests and the request's clean-up).
    std::vector<Handle(AIS_InteractiveObject)> Previews() const;

protected:
    // A dragger of no drawing: shows nothing (for stand-ins).
    VexlorDragger() : VexlorDragger(nullptr, gp_Pnt()) {}
    // When the context was textured (display mode 3) at construction, shows a solid
    // preview shaded (display mode 1).
    void SetPreviewMode(const Handle(AIS_InteractiveObject)& prs);
    // The point moved along the active view's UCS normal onto the plane through the
    // base point parallel to that UCS.
    gp_Pnt ProjectToActiveUcs(const gp_Pnt& p) const;

    // Preview slots: each shows one presentation, created by its first Show and
    // redisplayed by later ones.
    Handle(AIS_InteractiveObject) Preview(size_t slot) const;
    void ShowSegment(size_t slot, const gp_Pnt& a, const gp_Pnt& b, bool update = true);
    void ShowInfiniteLine(size_t slot, const gp_Lin& line, bool update = true);
    // A circle, or the arc from u1 to u2 of it.
    void ShowCircle(size_t slot, const gp_Circ& circle, std::optional<std::pair<double, double>> range,
                    bool update = true);
    // onCreate styles a new presentation before it is displayed.
    void ShowShape(size_t slot, const TopoDS_Shape& shape,
                   const std::function<void(const Handle(AIS_Shape)&)>& onCreate = {}, bool update = true);
    // Displays an object of the dragger's own in a slot (no selection).
    void ShowObject(size_t slot, const Handle(AIS_InteractiveObject)& object, bool update);
    void RemovePreview(size_t slot, bool update = true);
    void UpdateViewer();
    // Puts a new preview whose geometry is given as offsets from the drawing's
    // origin there, in the drawing's pointer layer.
    void PlaceNew(const Handle(AIS_InteractiveObject)& prs) const;

    DraggerHost* drawing_;
    Handle(AIS_InteractiveContext) context_;
    int displayMode_;
    gp_Pnt base_;

private:
    void Redisplay(const Handle(AIS_InteractiveObject)& object, bool update);
    // What a preview's geometry is given relative to: for one already shown, the
    // origin it was placed at; for a new one, the drawing's (PlaceNew puts it there).
    gp_XYZ offsetOf(const Handle(AIS_InteractiveObject)& prs) const;
    Handle(AIS_InteractiveObject)& Slot(size_t slot);

    std::vector<Handle(AIS_InteractiveObject)> slots_;
};
