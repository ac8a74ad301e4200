#pragma once
// The frame buffers Open CASCADE keeps for a view of its own: a copy of the scene
// (colour and depth) that hover highlights and rubber bands are drawn over without
// drawing the scene again, and the buffer they are drawn in, each the size of the
// view's window. A view the user cannot see needs neither until it is drawn again;
// its next frame makes them anew. GUI thread only.
#include <V3d_View.hxx>

#include <cstddef>

// Frees the view's frame buffers and marks its frame as to be drawn whole; no
// frame is drawn here.
void ReleaseFrameBuffers(const Handle(V3d_View)& view);

// The bytes of the view's frame buffers (0 when it holds none).
std::size_t FrameBufferBytes(const Handle(V3d_View)& view);
