/*
 * Builds the kernel shapes that preview solid and plane requests as the cursor moves. Each Drag
 * rebuilds its shape from the base point, the cursor and the UCS. It shows the shape in slot
 * kSolid, and for cone, cylinder and sphere the base-to-cursor segment in slot kSegment. A kernel
 * exception clears those slots instead. Cone, cylinder and sphere pass false to each show or
 * remove call, then update the viewer once at the end.
 */
#include "interaction/SolidDraggers.h"

#include "database/VexlorEntity.h"
#include "support/Tolerance.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cfloat>

namespace {

// Preview slot ids: one for the solid or plane face, one for the segment.
enum { kSolid = 0, kSegment = 1 };

void StyleSolid(const Handle(AIS_Shape)& prs)
{
    // A transparency of 0.2 gives the 80 % opacity.
    prs->SetTransparency(0.2);
}

// A frame along `axis` whose X direction is the UCS X direction; any X direction
// when the axis runs along it (the solid is the same).
gp_Ax2 AxisFrame(const gp_Pnt& origin, const gp_Dir& axis, const gp_Dir& ucsX)
{
    // gp_Ax2 throws when given an X direction parallel to its axis, so the axis-only constructor
    // chooses an X direction itself.
    if (axis.IsParallel(ucsX, 1e-12))
        return gp_Ax2(origin, axis);
    return gp_Ax2(origin, axis, ucsX);
}

}  // namespace

// ---------------------------------------------------------------- box

BoxDragger::BoxDragger(DraggerHost* drawing, double width, double height, const gp_Pnt& base)
    : VexlorDragger(drawing, base), width_(width), height_(height)
{
}

void BoxDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    try {
        const double length = p.Distance(base_);
        // gp_Dir throws when p is the base; the catch then removes the preview.
        const gp_Dir x(gp_Vec(base_, p));
        const gp_Dir n = ucs.Direction();
        // z is the UCS normal with its part along x removed. Example: x = (1,0,0) and n = (0,0,1)
        // give n × x = (0,1,0), then x × that = (0,0,1). If n is parallel to x, the inner cross
        // product throws.
        const gp_Dir z = x.Crossed(n.Crossed(x));
        const gp_Ax3 frame(base_, z, x);
        gp_Trsf toWorld;
        toWorld.SetTransformation(frame, gp_Ax3());
        const TopoDS_Shape box =
            BRepPrimAPI_MakeBox(gp_Pnt(0, -width_ / 2, 0), length, width_, height_).Shape().Moved(TopLoc_Location(toWorld));
        ShowShape(kSolid, box, [this](const Handle(AIS_Shape)& prs) {
            StyleSolid(prs);
            SetPreviewMode(prs);
        });
    } catch (const Standard_Failure&) {
        RemovePreview(kSolid);  // p on the base, or on the UCS normal through it
    }
}

// ---------------------------------------------------------------- solid and segment

void SolidWithSegmentDragger::ShowSolidAndSegment(const gp_Pnt& p, const std::function<TopoDS_Shape()>& make)
{
    try {
        ShowShape(kSolid, make(), [this](const Handle(AIS_Shape)& prs) {
            StyleSolid(prs);
            SetPreviewMode(prs);
        }, false);
        // Only a distance of zero, or one below DBL_MIN, drops the segment; any other cursor
        // position draws it.
        if (p.Distance(base_) >= DBL_MIN)
            ShowSegment(kSegment, base_, p, false);
        else
            RemovePreview(kSegment, false);
    } catch (const Standard_Failure&) {
        RemovePreview(kSolid, false);
        RemovePreview(kSegment, false);
    }
    // A single viewer update after both slots have changed, whichever branch ran.
    UpdateViewer();
}

// ---------------------------------------------------------------- cone

ConeDragger::ConeDragger(DraggerHost* drawing, const gp_Pnt& baseCentre, double baseRadius, const gp_Pnt& topCentre)
    : SolidWithSegmentDragger(drawing, topCentre), baseCentre_(baseCentre), baseRadius_(baseRadius)
{
}

void ConeDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    ShowSolidAndSegment(p, [&] {
        // The height is fixed by the two centres, and only the top radius follows the cursor.
        // Example: B 10 from A and p 3 from B give a cone of height 10 with radii baseRadius and
        // 3.
        const double height = base_.Distance(baseCentre_);
        // The axis runs from A to B; gp_Dir throws if the two centres coincide, and both slots are
        // cleared.
        const gp_Ax2 frame = AxisFrame(baseCentre_, gp_Dir(gp_Vec(baseCentre_, base_)), ucs.XDirection());
        return BRepPrimAPI_MakeCone(frame, baseRadius_, p.Distance(base_), height).Shape();
    });
}

// ---------------------------------------------------------------- cylinder

CylinderDragger::CylinderDragger(DraggerHost* drawing, double radius, const gp_Pnt& base)
    : SolidWithSegmentDragger(drawing, base), radius_(radius)
{
}

void CylinderDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    ShowSolidAndSegment(p, [&] {
        // Both the axis and the height follow p, so the cylinder spans base to p. If p is the
        // base, gp_Dir throws and both previews are cleared.
        const gp_Ax2 frame = AxisFrame(base_, gp_Dir(gp_Vec(base_, p)), ucs.XDirection());
        return BRepPrimAPI_MakeCylinder(frame, radius_, p.Distance(base_)).Shape();
    });
}

// ---------------------------------------------------------------- sphere

SphereDragger::SphereDragger(DraggerHost* drawing, const gp_Pnt& centre) : VexlorDragger(drawing, centre) {}

void SphereDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    try {
        const double radius = p.Distance(base_);
        // The kernel builds an invalid solid for a zero radius instead of failing.
        if (radius <= kTolerance)
            throw Standard_ConstructionError("SphereDragger: zero radius");
        const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(base_, radius).Shape();
        ShowShape(kSolid, sphere, [this](const Handle(AIS_Shape)& prs) {
            StyleSolid(prs);
            SetPreviewMode(prs);
        }, false);
        // Here the radius exceeds the tolerance, so the segment always has length.
        ShowSegment(kSegment, base_, p, false);
    } catch (const Standard_Failure&) {
        RemovePreview(kSolid, false);
        RemovePreview(kSegment, false);
    }
    UpdateViewer();
}

// ---------------------------------------------------------------- plane

PlaneDragger::PlaneDragger(DraggerHost* drawing, const Color& colour, double transparency, const gp_Pnt& origin,
                           const gp_Pnt& xPoint)
    : VexlorDragger(drawing, origin),
      colour_(colour.IsNull() ? Color::White() : colour),
      transparency_(std::clamp(transparency, 0., 1.)),
      xPoint_(xPoint)
{
}

void PlaneDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    try {
        const gp_Dir x(gp_Vec(base_, xPoint_));
        // The plane normal is x crossed with base → p. If p lies on the line through the base and
        // the X point, the two are parallel and gp_Dir throws.
        const gp_Dir n = x.Crossed(gp_Dir(gp_Vec(base_, p)));
        const gp_Ax3 placement(base_, n, x);
        // The half side s is the larger of the two distances, so both p and the X point fit in the
        // square. Example: p 5 away and the X point 3 away give a face from -5 to 5 on each axis.
        const double s = std::max(p.Distance(base_), xPoint_.Distance(base_));
        const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(placement), -s, s, -s, s).Face();
        ShowShape(kSolid, face, [this](const Handle(AIS_Shape)& prs) {
            // Display mode 1 shades the face, so it shows as a filled area in the given colour and
            // transparency.
            prs->SetDisplayMode(1);
            prs->SetColor(ToQuantityColor(colour_));
            prs->SetTransparency(transparency_);
        });
    } catch (const Standard_Failure&) {
        RemovePreview(kSolid);  // p on the X axis line
    }
}
