#pragma once
// What a presentation's first frame costs. The software renderer's first draw of
// a presentation costs several times its later draws (it touches new memory for
// it: about 1 ms and 230 KB for a bottle of 2,000 vertices, where drawing it again
// costs a quarter of a millisecond; about 20 KB for a small part of a few tens of
// vertices, its own state), so a frame that shows a drawing's 200 new bottles or
// 1,000 new parts at once holds the GUI thread for a few hundred milliseconds.
#include <AIS_InteractiveObject.hxx>

#include <cstddef>

#include "display/RendererBuffers.h"

// New vertices one frame shows for the first time: about 20 bottles or 120 small
// parts, a few tens of milliseconds of first draws.
constexpr size_t kFirstDrawsPerFrame = 40000;
// What an object costs a first draw beyond its vertices, in vertices.
constexpr size_t kFirstDrawPerObject = 300;

inline size_t FirstDrawWeight(const Handle(AIS_InteractiveObject)& object)
{
    return RendererVertices(object) + kFirstDrawPerObject;
}
