#include "display/RendererBuffers.h"

#include <OpenGl_Context.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_IndexBuffer.hxx>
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

bool CollapseSegments(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object,
                      const std::vector<CollapsedSegments>& runs)
{
    OpenGl_PrimitiveArray* segments = nullptr;
    int arrays = 0;
    ForEachArray(object, [&](OpenGl_PrimitiveArray& array) {
        ++arrays;
        if (array.DrawMode() == GL_LINES)
            segments = &array;
    });
    if (arrays != 1 || !segments)
        return false;
    OpenGl_PrimitiveArray& array = *segments;
    const bool made = array.IsInitialized();
    if (made && array.AttributesVbo().IsNull())
        return false;
    const bool indexed = made ? !array.IndexVbo().IsNull() : !array.Indices().IsNull();
    // Two ends a segment: two indices, or two vertices of their own.
    const int ends = indexed ? (made ? array.IndexVbo()->GetElemsNb() : array.Indices()->NbElements)
                             : (made ? array.AttributesVbo()->GetElemsNb()
                                     : (array.Attributes().IsNull() ? 0 : array.Attributes()->NbElements));
    const int vertices = made ? array.AttributesVbo()->GetElemsNb()
                              : (array.Attributes().IsNull() ? 0 : array.Attributes()->NbElements);
    for (const CollapsedSegments& run : runs)
        if (run.first < 0 || run.count < 0 || 2 * (int64_t(run.first) + run.count) > ends ||
            (indexed && int64_t(run.vertex) >= vertices))
            return false;
    // The array's own data, where it is kept: the first draw makes the buffers
    // from it, and a kernel that makes them again later would too.
    const bool ownData = indexed ? !array.Indices().IsNull() : !array.Attributes().IsNull();
    const auto collapseOwnData = [&] {
        for (const CollapsedSegments& run : runs)
            for (int end = 2 * run.first; end < 2 * (run.first + run.count); ++end) {
                if (indexed)
                    array.Indices()->SetIndex(end, int(run.vertex));
                else
                    array.Attributes()->ChangeValue<Graphic3d_Vec3>(end) = run.point;
            }
    };
    if (!made) {
        if (ownData)
            collapseOwnData();
        return ownData;
    }
    const Handle(OpenGl_Context) gl = ActiveViewContext(context);
    if (gl.IsNull() || (!gl->IsCurrent() && !gl->MakeCurrent()))
        return false;
    if (indexed) {
        const Handle(OpenGl_IndexBuffer)& buffer = array.IndexVbo();
        if (buffer->GetDataType() != GL_UNSIGNED_INT && buffer->GetDataType() != GL_UNSIGNED_SHORT)
            return false;
        for (const CollapsedSegments& run : runs) {
            bool written = false;
            if (buffer->GetDataType() == GL_UNSIGNED_INT) {
                const std::vector<unsigned int> ends(size_t(2 * run.count), run.vertex);
                written = buffer->SubData(gl, 2 * run.first, 2 * run.count, ends.data());
            } else {
                const std::vector<unsigned short> ends(size_t(2 * run.count), (unsigned short)run.vertex);
                written = buffer->SubData(gl, 2 * run.first, 2 * run.count, ends.data());
            }
            if (!written)
                return false;
        }
        if (ownData)
            collapseOwnData();
        return true;
    }
    // The kernel keeps the positions as they are laid out in the array: bytes,
    // a vertex's worth an element (or floats, three an element).
    const Handle(OpenGl_VertexBuffer)& buffer = array.AttributesVbo();
    const bool bytes = buffer->GetDataType() == GL_UNSIGNED_BYTE && buffer->GetComponentsNb() == sizeof(Graphic3d_Vec3);
    if (!bytes && !(buffer->GetDataType() == GL_FLOAT && buffer->GetComponentsNb() == 3))
        return false;
    for (const CollapsedSegments& run : runs) {
        const std::vector<Graphic3d_Vec3> ends(size_t(2 * run.count), run.point);
        const bool written =
            bytes ? buffer->SubData(gl, 2 * run.first, 2 * run.count, reinterpret_cast<const Standard_Byte*>(ends.data()))
                  : buffer->SubData(gl, 2 * run.first, 2 * run.count, reinterpret_cast<const float*>(ends.data()));
        if (!written)
            return false;
    }
    if (ownData)
        collapseOwnData();
    return true;
}
