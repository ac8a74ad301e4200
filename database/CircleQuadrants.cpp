/*
 * Finds a circle's quadrant points by direction in space. A start direction in the circle's plane
 * is turned by quarter turns about the plane's normal. Each direction is then expressed in the
 * plane's X and Y to offset the 2-D centre by the radius.
 */
#include "database/CircleQuadrants.h"

#include <ElCLib.hxx>
#include <gp_Ax1.hxx>

std::array<gp_Pnt2d, 4> QuadrantPoints2d(const Geom2d_Circle& circle, const gp_Ax3& plane, const gp_Ax3& ucs)
{
    const gp_Dir n = plane.Direction();
    // A normal parallel to UCS Y would give a zero cross product, which cannot form a gp_Dir, so
    // UCS X is used in that case.
    const gp_Dir v = n.IsParallel(ucs.YDirection(), 1e-12) ? n.Crossed(ucs.XDirection()) : n.Crossed(ucs.YDirection());
    const gp_Pnt2d centre = circle.Location();
    std::array<gp_Pnt2d, 4> points;
    for (int k = 0; k < 4; ++k) {
        const gp_Dir d = v.Rotated(gp_Ax1(plane.Location(), n), k * M_PI / 2);
        const double x = d.Dot(plane.XDirection()), y = d.Dot(plane.YDirection());
        points[size_t(k)] = gp_Pnt2d(centre.X() + circle.Radius() * x, centre.Y() + circle.Radius() * y);
    }
    return points;
}

double CircleParameter(const Geom2d_Circle& circle, const gp_Pnt2d& p) { return ElCLib::Parameter(circle.Circ2d(), p); }
