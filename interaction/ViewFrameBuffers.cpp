#include "interaction/ViewFrameBuffers.h"

#include <OpenGl_Context.hxx>
#include <OpenGl_FrameBuffer.hxx>
#include <OpenGl_ShaderProgram.hxx>
#include <OpenGl_TextureSet.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Workspace.hxx>

namespace {

// The kernel keeps the buffers to itself; a class derived from its view may name
// them, and the pointers to its members reach them in any view.
struct Buffers : OpenGl_View {
    static constexpr auto kMain = &Buffers::myMainSceneFbos;
    static constexpr auto kImmediate = &Buffers::myImmediateSceneFbos;
    static constexpr auto kWorkspace = &Buffers::myWorkspace;
};

OpenGl_View* KernelView(const Handle(V3d_View)& view)
{
    return view.IsNull() ? nullptr : dynamic_cast<OpenGl_View*>(view->View().get());
}

}  // namespace

void ReleaseFrameBuffers(const Handle(V3d_View)& view)
{
    OpenGl_View* glView = KernelView(view);
    if (!glView)
        return;
    const Handle(OpenGl_Workspace)& workspace = glView->*Buffers::kWorkspace;
    // The buffers belong to the view's own GL context, which must be current.
    if (workspace.IsNull() || !workspace->Activate())
        return;
    const Handle(OpenGl_Context)& context = workspace->GetGlContext();
    for (Handle(OpenGl_FrameBuffer)* pair : {glView->*Buffers::kMain, glView->*Buffers::kImmediate})
        for (int eye = 0; eye < 2; ++eye) {
            pair[eye]->Release(context.get());
            // The next frame compares the size it needs with this one to make them anew.
            pair[eye]->ChangeViewport(0, 0);
        }
    // The renderer holds on to the textures it sampled last (the source of the
    // frame's final copy) until its next draw; one that reaches no pixel lets go.
    context->BindTextures(Handle(OpenGl_TextureSet)(), Handle(OpenGl_ShaderProgram)());
    context->BindProgram(Handle(OpenGl_ShaderProgram)());
    context->core11fwd->glEnable(GL_RASTERIZER_DISCARD);
    context->core11fwd->glDrawArrays(GL_POINTS, 0, 1);
    context->core11fwd->glDisable(GL_RASTERIZER_DISCARD);
    context->core11fwd->glFlush();
    // Hover is drawn over the scene's copy, which is gone: the next frame draws all.
    glView->Invalidate();
}

std::size_t FrameBufferBytes(const Handle(V3d_View)& view)
{
    OpenGl_View* glView = KernelView(view);
    if (!glView)
        return 0;
    std::size_t bytes = 0;
    for (Handle(OpenGl_FrameBuffer)* pair : {glView->*Buffers::kMain, glView->*Buffers::kImmediate})
        for (int eye = 0; eye < 2; ++eye)
            if (pair[eye]->IsValid())
                bytes += pair[eye]->EstimatedDataSize();
    return bytes;
}
