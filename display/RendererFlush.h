#pragma once
// A command in a group that hands the renderer what was drawn before it in the
// frame, now and then. A software renderer (Mesa's llvmpipe) sorts a frame's
// primitives into screen tiles before it rasterises them, and keeps the tiles'
// lists until the frame is flushed: for a drawing of short lines that is about
// 130 bytes a line, all of it at once. Flushed every 20,000 segments, it holds a
// few megabytes; but each flush starts a pass over the whole frame, so a big
// drawing is flushed about eight times a frame instead (a frame of 1,000,000
// lines cut into a hundred passes takes a third longer). What is drawn does not
// change; on a GPU a flush only submits work sooner. GUI thread, as every view.
#include <Graphic3d_Group.hxx>

#include <cstddef>

// Adds the flush after what the group holds now, `segments` line segments: call
// once its primitives are in. Does nothing for a group not drawn through OpenGL.
void AddRendererFlush(const Handle(Graphic3d_Group)& group, size_t segments);
