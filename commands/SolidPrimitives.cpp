/*
 * Builds the BOX, CONE and SPHERE solids with the kernel's primitive makers and puts them in
 * place. Box and cone are made in a local frame at the origin and then located by PlaceIn; the
 * sphere is made at its centre directly. Sizes are checked for finiteness first, and bad input
 * raises Standard_ConstructionError, a Standard_Failure subclass like the kernel's own errors.
 */
#include "commands/SolidPrimitives.h"
#include "support/Tolerance.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace {

void RequireFinite(std::initializer_list<double> values)
{
    // Checked before any kernel call, so a NaN or infinite value raises here instead of reaching
    // the primitive makers.
    for (double v : values)
        if (!std::isfinite(v))
            throw Standard_ConstructionError("non-finite size");
}

// The shape built in `frame`'s coordinates, moved into the world.
TopoDS_Shape PlaceIn(const gp_Ax3& frame, const TopoDS_Shape& shape)
{
    gp_Trsf toWorld;
    toWorld.SetTransformation(frame, gp_Ax3());
    // Located sets the placement as the shape's location.
    return shape.Located(TopLoc_Location(toWorld));
}

}  // namespace

bool IsBoxSize(double size) { return std::isfinite(size) && size > kTolerance; }

TopoDS_Shape MakePlacedBox(const gp_Pnt& start, const gp_Pnt& end, const gp_Dir& ucsNormal, double width,
                           double height)
{
    RequireFinite({width, height, end.X(), end.Y(), end.Z()});
    // The kernel builds a negative size on the other side instead of refusing it.
    if (!IsBoxSize(width) || !IsBoxSize(height))
        throw Standard_ConstructionError("box size too small");
    const double length = start.Distance(end);
    // A start equal to the end has no direction: gp_Dir throws, and BoxCommand reports *INVALID
    // BOX*.
    const gp_Dir x(gp_Vec(start, end));
    // A segment parallel to ucsNormal also throws, since the cross product has no direction.
    const gp_Dir y = ucsNormal.Crossed(x);
    const gp_Dir z = x.Crossed(y);
    // The corner at y = -width/2 centres the box on the segment: width 4 spans y from -2 to 2.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, -width / 2, 0), length, width, height).Solid();
    // Origin at start, main direction z and X direction x, so the local X axis runs along the
    // segment.
    return PlaceIn(gp_Ax3(start, z, x), box);
}

TopoDS_Shape MakePlacedCone(const gp_Pnt& base, const gp_Pnt& top, const gp_Dir& ucsX, double baseRadius,
                            double topRadius)
{
    RequireFinite({baseRadius, topRadius, top.X(), top.Y(), top.Z()});
    const gp_Ax2 frame(base, gp_Dir(gp_Vec(base, top)), ucsX);
    // Built on the local Z axis with the base-to-top distance as height, then placed so that axis
    // runs from base to top.
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(baseRadius, topRadius, base.Distance(top)).Solid();
    return PlaceIn(gp_Ax3(frame), cone);
}

TopoDS_Shape MakePlacedSphere(const gp_Pnt& centre, double radius)
{
    RequireFinite({radius});
    if (radius <= kTolerance)
        throw Standard_ConstructionError("sphere radius too small");
    return BRepPrimAPI_MakeSphere(centre, radius).Solid();
}
