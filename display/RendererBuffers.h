#pragma once
// The renderer's vertex buffers of a computed presentation, made in the turn
// that computes it. The kernel makes them in the first frame that draws the
// presentation, where a big drawing's many new batches or solids at once
// lengthen that frame (with the software renderer, mostly first touches of new
// memory). GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_Vec3.hxx>

#include <cstdint>
#include <vector>

// Makes the buffers of the object's primitive arrays that have none yet (save
// points, which the first frame makes), in the GL context of an active view;
// false when no active view has one (the first frame then makes them).
bool MakeRendererBuffers(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object);

// Whether each primitive array of the object's presentations but points has its buffers.
bool RendererBuffersMade(const Handle(AIS_InteractiveObject)& object);

// The vertices of the object's primitive arrays, before or after their buffers are made.
size_t RendererVertices(const Handle(AIS_InteractiveObject)& object);

// Segments of an object's one array of segments, by their place in it, that are
// to draw nothing: both ends of each move to `point`, the array's vertex
// `vertex` (an array drawn through indices takes the vertex, one of pairs of
// ends the point).
struct CollapsedSegments {
    int first = 0;
    int count = 0;
    uint32_t vertex = 0;
    Graphic3d_Vec3 point;
};
// Collapses the segments in the renderer's buffers, or in the array's own data
// while its buffers are not made yet; the rest of the array is left as it is.
// False for an object without exactly one array of segments, runs outside it,
// or no view's GL context to take the change: the object is to be recomputed.
bool CollapseSegments(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object,
                      const std::vector<CollapsedSegments>& runs);
