#include "display/RendererBuffers.h"

#include <OpenGl_Context.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_PrimitiveArray.hxx>
#include <OpenGl_VertexBuffer.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Window.hxx>
#include <PrsMgr_Presentation.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

namespace {

// The kernel makes an array's buffers only in the array's first draw
// (OpenGl_PrimitiveArray::Render: buildVBO, then myIsVboInit set, both
// protected); its public calls make none outside a frame (InitBuffers only
// resets the array). So they are reached through member pointers, doing what
// that first draw does for every kind of primitive but points: build without
// keeping a copy of the data, then mark the array made (points may keep theirs
// for sprites, so their first draw makes them). A kernel upgrade must check that
// Render's first draw still does just this (no further step, the same rule for
// keeping the data) and that both members keep their names and types;
// RendererInsidesGuiTest checks the buffers against the public getters and the
// picture against the kernel's own first draw.
struct ArrayBuffers : OpenGl_PrimitiveArray {
    static constexpr auto build = &ArrayBuffers::buildVBO;
    static constexpr auto made = &ArrayBuffers::myIsVboInit;
};

template <class Fn>
void ForEachArray(const Handle(AIS_InteractiveObject)& object, Fn fn)
{
    for (const Handle(PrsMgr_Presentation)& prs : object->Presentations()) {
        if (prs.IsNull() || prs->CStructure().IsNull())
            continue;
        for (const Handle(Graphic3d_Group)& group : prs->CStructure()->Groups()) {
            const auto* glGroup = dynamic_cast<const OpenGl_Group*>(group.get());
            for (const OpenGl_ElementNode* node = glGroup ? glGroup->FirstNode() : nullptr; node; node = node->next)
                if (auto* array = dynamic_cast<OpenGl_PrimitiveArray*>(node->elem))
                    fn(*array);
        }
    }
}

// The GL context of a view that is shown: a hidden view's window may not be drawn to.
Handle(OpenGl_Context) ActiveViewContext(const Handle(AIS_InteractiveContext)& context)
{
    for (const Handle(V3d_View)& view : context->CurrentViewer()->ActiveViews()) {
        const auto* glView = dynamic_cast<const OpenGl_View*>(view->View().get());
        if (glView && glView->IsActive() && !glView->GlWindow().IsNull() &&
            !glView->GlWindow()->GetGlContext().IsNull())
            return glView->GlWindow()->GetGlContext();
    }
    return nullptr;
}

}  // namespace

bool MakeRendererBuffers(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object)
{
    const Handle(OpenGl_Context) gl = ActiveViewContext(context);
    if (gl.IsNull() || (!gl->IsCurrent() && !gl->MakeCurrent()))
        return false;
    ForEachArray(object, [&](OpenGl_PrimitiveArray& array) {
        if (array.IsInitialized() || array.DrawMode() == GL_POINTS || array.DrawMode() == OpenGl_PrimitiveArray::DRAW_MODE_NONE)
            return;
        (array.*ArrayBuffers::build)(gl, Standard_False);
        array.*ArrayBuffers::made = Standard_True;
    });
    return true;
}

bool RendererBuffersMade(const Handle(AIS_InteractiveObject)& object)
{
    bool made = true;
    ForEachArray(object, [&](const OpenGl_PrimitiveArray& array) {
        made = made && (array.IsInitialized() || array.DrawMode() == GL_POINTS ||
                        array.DrawMode() == OpenGl_PrimitiveArray::DRAW_MODE_NONE);
    });
    return made;
}

size_t RendererVertices(const Handle(AIS_InteractiveObject)& object)
{
    size_t vertices = 0;
    ForEachArray(object, [&](const OpenGl_PrimitiveArray& array) {
        // Once the buffers are made the kernel drops its own copy of the data.
        if (!array.Attributes().IsNull())
            vertices += size_t(array.Attributes()->NbElements);
        else if (!array.AttributesVbo().IsNull())
            vertices += size_t(array.AttributesVbo()->GetElemsNb());
    });
    return vertices;
}
