#pragma once
// Quadrant points of circles and arcs, found by direction rather than by
// parameter: after an odd number of mirrors a circle's basis runs clockwise and
// its parameters are no longer angles about the plane's normal.
#include <array>

#include <Geom2d_Circle.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt2d.hxx>

// The four points of the circle (in its plane's coordinates) that lie towards
// the UCS directions, in the order -X, -Y, +X, +Y for a circle lying in the UCS
// XY plane; in general starting at normal x UCS Y (normal x UCS X when the
// normal is along UCS Y) and turning by quarter turns about the normal.
std::array<gp_Pnt2d, 4> QuadrantPoints2d(const Geom2d_Circle& circle, const gp_Ax3& plane, const gp_Ax3& ucs);
// The circle's parameter of a point on it.
double CircleParameter(const Geom2d_Circle& circle, const gp_Pnt2d& p);
