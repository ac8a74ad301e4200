#pragma once
// What follows the pointer (rubber bands, the snap marker, the tracking line,
// the selection window, the hover) lies in the kernel's immediate layers, which
// it draws over a kept copy of the last full frame: a move of the pointer then
// costs the drawing of those few objects, not of the whole drawing. Whoever
// changes the drawing's own objects asks for a full frame as before. GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <V3d_View.hxx>

#include <vector>

// The layer of objects that follow the pointer in the model's space: hidden by
// the drawing's solids in front of them, like the drawing's own objects. An
// object already in a drawing's own layer (RenderOrigin) is left there.
void PutAbovePointerLayer(const Handle(AIS_InteractiveObject)& object);

// Redraws the view's immediate layers over its last full frame. A full frame
// instead when one of `inModel` reaches outside the depth range that frame was
// fitted to (it would be cut off), when the kernel keeps no copy, or in a
// hidden-line view.
void RedrawOverlays(const Handle(V3d_View)& view,
                    const std::vector<Handle(AIS_InteractiveObject)>& inModel = {});

// The same in every view of the context's viewer.
void RedrawOverlays(const Handle(AIS_InteractiveContext)& context,
                    const std::vector<Handle(AIS_InteractiveObject)>& inModel = {});
