#include "interaction/OverlayRedraw.h"

#include <Bnd_Box.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <PrsMgr_Presentation.hxx>
#include <V3d_Viewer.hxx>

namespace {

// Whether every presentation of the objects lies between the camera's near and
// far planes, as the last full frame fitted them.
bool WithinDepthRange(const Handle(V3d_View)& view, const std::vector<Handle(AIS_InteractiveObject)>& objects)
{
    const Handle(Graphic3d_Camera)& camera = view->Camera();
    const Graphic3d_Mat4d& toEye = camera->OrientationMatrix();
    const double zNear = camera->ZNear();
    const double zFar = camera->ZFar();
    for (const Handle(AIS_InteractiveObject)& object : objects) {
        if (object.IsNull())
            continue;
        for (const Handle(PrsMgr_Presentation)& prs : object->Presentations()) {
            // The kernel fits the depth range to finite objects only.
            if (!prs->IsDisplayed() || prs->IsInfinite())
                continue;
            const Bnd_Box box = prs->MinMaxValues(true);
            if (box.IsVoid())
                continue;
            if (box.IsOpen())
                return false;
            double x[2], y[2], z[2];
            box.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
            for (int corner = 0; corner < 8; ++corner) {
                const Graphic3d_Vec4d eye =
                    toEye * Graphic3d_Vec4d(x[corner & 1], y[(corner >> 1) & 1], z[corner >> 2], 1.);
                const double depth = -eye.z();
                if (depth < zNear || depth > zFar)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

void PutAbovePointerLayer(const Handle(AIS_InteractiveObject)& object)
{
    // One already placed in a drawing's own pointer layer stays there.
    if (object->ZLayer() == Graphic3d_ZLayerId_Default)
        object->SetZLayer(Graphic3d_ZLayerId_Top);
}

void RedrawOverlays(const Handle(V3d_View)& view, const std::vector<Handle(AIS_InteractiveObject)>& inModel)
{
    if (view.IsNull())
        return;
    // A hidden-line view draws what the kernel computes for it, which a full
    // update makes.
    if (view->ComputedMode()) {
        view->Update();
        return;
    }
    if (view->View()->IsInvalidated() || !WithinDepthRange(view, inModel))
        view->Redraw();  // refits the depth range to what is shown
    else
        view->RedrawImmediate();
}

void RedrawOverlays(const Handle(AIS_InteractiveContext)& context,
                    const std::vector<Handle(AIS_InteractiveObject)>& inModel)
{
    if (context.IsNull())
        return;
    for (const Handle(V3d_View)& view : context->CurrentViewer()->ActiveViews())
        RedrawOverlays(view, inModel);
}
