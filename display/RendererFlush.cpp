#include "display/RendererFlush.h"

#include <OpenGl_Context.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_Workspace.hxx>

#include <algorithm>

namespace {

constexpr size_t kLeastBetweenFlushes = 20000;
constexpr size_t kFlushesPerFrame = 8;

// The kernel's public drawing interface (Graphic3d) has no step that flushes the
// renderer in the middle of a frame, so the flush is an element of the OpenGL
// layer's own (OpenGl_Element, handed to OpenGl_Group::AddElement). The counters
// are plain globals because every element is made, drawn and destroyed on the GUI
// thread. A kernel upgrade must check that a view's groups are still OpenGl_Groups
// (else no flush is added), that AddElement still takes the element over and the
// group destroys it with itself (else liveSegments only grows and the flushes
// thin out), that a frame draws a group's elements in the order they were added,
// and that Render and Release keep their signatures (the overrides say so when
// they do not); RendererInsidesGuiTest checks the first three.
//
// Segments of every group that carries a flush, in all views: at most what a frame
// draws. And those drawn since the last flush, across frames too (a frame ends
// with a flush of its own, which only makes the next one come early).
size_t liveSegments = 0;
size_t sinceFlush = 0;

class FlushElement : public OpenGl_Element {
public:
    explicit FlushElement(size_t segments) : segments_(segments) { liveSegments += segments_; }
    ~FlushElement() override { liveSegments -= segments_; }

    void Render(const Handle(OpenGl_Workspace)& workspace) const override
    {
        sinceFlush += segments_;
        if (sinceFlush < std::max(kLeastBetweenFlushes, liveSegments / kFlushesPerFrame))
            return;
        sinceFlush = 0;
        workspace->GetGlContext()->core11fwd->glFlush();
    }
    void Release(OpenGl_Context*) override {}

private:
    size_t segments_;
};

}  // namespace

void AddRendererFlush(const Handle(Graphic3d_Group)& group, size_t segments)
{
    // The group deletes its elements with itself.
    if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()))
        gl->AddElement(new FlushElement(segments));
}
