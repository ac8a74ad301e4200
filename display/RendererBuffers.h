#pragma once
// The renderer's vertex buffers of a computed presentation, made in a turn of
// their own. The kernel makes them in the first frame that draws the
// presentation, where a big drawing's many new batches at once lengthen that
// frame by a third (with the software renderer, mostly first touches of new
// memory). GUI thread.
#include <AIS_InteractiveContext.hxx>

// Makes the buffers of the object's primitive arrays that have none yet, in the
// GL context of an active view; false when no active view has one (the first
// frame then makes them).
bool MakeRendererBuffers(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object);

// Whether each primitive array of the object's presentations has its buffers.
bool RendererBuffersMade(const Handle(AIS_InteractiveObject)& object);
