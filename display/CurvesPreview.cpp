/*
 * Builds one display object that draws the given segments as line pairs, one primitive group per
 * look with that look's colour, line type and width 1. The constructor puts it in the origin's
 * pointer layer and moves it by the origin's world transformation, and Compute draws it for
 * display mode 0 only.
 */
#include "display/CurvesPreview.h"

#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Prs3d_Presentation.hxx>

#include <cstring>

#include "display/RenderOrigin.h"

IMPLEMENT_STANDARD_RTTIEXT(CurvesPreview, AIS_InteractiveObject)

CurvesPreview::CurvesPreview(Segments segments, const RenderOrigin* origin) : segments_(std::move(segments))
{
    // With no origin the object keeps the default layer and no transformation.
    if (!origin)
        return;
    // As RenderOrigin::Place does, which takes no handle of an object still being made.
    SetZLayer(origin->LayerId(RenderOrigin::Layer::Pointer));
    const gp_Trsf toWorld = origin->ToWorld();
    // An identity transformation is left unset, so the object keeps no local transformation at
    // all.
    if (toWorld.Form() != gp_Identity)
        SetLocalTransformation(toWorld);
}

void CurvesPreview::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                            const Standard_Integer mode)
{
    // Other modes draw nothing, matching AcceptDisplayMode.
    if (mode != 0)
        return;
    for (const auto& [look, ends] : segments_) {
        // A look with fewer than two points makes no segment.
        if (ends.size() < 2)
            continue;
        const int vertices = int(ends.size());
        Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(vertices);
        // The ends are copied in one block into the position buffer, one Graphic3d_Vec3 per
        // vertex.
        std::memcpy(array->Attributes()->ChangeData(), ends.data(), ends.size() * sizeof(Graphic3d_Vec3));
        const Graphic3d_Vec3& last = ends.back();
        array->SetVertice(vertices, last.x(), last.y(), last.z());  // the vertex count
        Handle(Graphic3d_Group) group = prs->NewGroup();
        group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(look.colour, look.lineType, 1.0));
        group->AddPrimitiveArray(array);
    }
}
