#pragma once
// The placed primitive solids of BOX, CONE and SPHERE, built with the kernel
// alone. Each throws Standard_Failure when the kernel cannot build it.
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

// A width or height a box can have: finite and above the tolerance.
bool IsBoxSize(double size);
// A box from `start` towards `end`, `width` across that segment (centred on it)
// and `height` up: the frame's X runs start -> end, Y = ucsNormal x X, Z = X x Y.
// Sizes that are no box sizes are refused.
TopoDS_Shape MakePlacedBox(const gp_Pnt& start, const gp_Pnt& end, const gp_Dir& ucsNormal, double width,
                           double height);
// A cone or truncated cone from the base centre to the top centre; the frame's
// X direction is the UCS X made perpendicular to the axis.
TopoDS_Shape MakePlacedCone(const gp_Pnt& base, const gp_Pnt& top, const gp_Dir& ucsX, double baseRadius,
                            double topRadius);
// The kernel builds a degenerate solid for a radius of 0, so radii up to 1e-7 are refused here.
TopoDS_Shape MakePlacedSphere(const gp_Pnt& centre, double radius);
