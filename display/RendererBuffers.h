#pragma once
// The renderer's vertex buffers of a computed presentation, made in the turn
// that computes it. The kernel makes them in the first frame that draws the
// presentation, where a big drawing's many new batches or solids at once
// lengthen that frame (with the software renderer, mostly first touches of new
// memory). GUI thread.
#include <AIS_InteractiveContext.hxx>

// Makes the buffers of the object's primitive arrays that have none yet (save
// points, which the first frame makes), in the GL context of an active view;
// false when no active view has one (the first frame then makes them).
bool MakeRendererBuffers(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object);

// Whether each primitive array of the object's presentations but points has its buffers.
bool RendererBuffersMade(const Handle(AIS_InteractiveObject)& object);

// The vertices of the object's primitive arrays, before or after their buffers are made.
size_t RendererVertices(const Handle(AIS_InteractiveObject)& object);
