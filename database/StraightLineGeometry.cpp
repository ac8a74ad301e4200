/*
 * Works out where a point projects onto a straight line, which point of the line lies nearest a
 * ray, and the vectors that move the line for its offsets. Each line is given as a point A and a
 * unit direction u, and each function builds its own kernel objects and keeps no state.
 */
#include "database/StraightLineGeometry.h"
#include "support/Tolerance.h"

#include <cmath>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Line.hxx>
#include <gp_Lin.hxx>

namespace {
}

PointList PerpendicularFoot(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& P)
{
    PointList feet;
    GeomAPI_ProjectPointOnCurve projection(P, new Geom_Line(A, u));
    for (int i = 1; i <= projection.NbPoints(); ++i) {
        gp_Pnt foot = projection.Point(i);
        // A projection that coincides with P within kTolerance is dropped, so a P on the line
        // yields an empty list.
        if (foot.Distance(P) > kTolerance)
            feet.push_back(foot);
    }
    return feet;
}

std::optional<gp_Pnt> ClosestToRay(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& Q, const gp_Dir& e)
{
    const gp_Dir a = e.Crossed(u);
    const gp_Dir b = a.Crossed(e);  // in the plane of the ray, across it
    const double ub = u.Dot(b);
    if (std::abs(ub) < 1e-300)
        return std::nullopt;
    // b is normal to the plane that holds the ray and a, so t puts the line's point in that plane,
    // where it is nearest the ray. Example: u = (1,0,0), e = (0,1,0) give a = (0,0,-1) and b =
    // (1,0,0), so ub = 1 and t = Q.x - A.x.
    const double t = gp_Vec(A, Q).Dot(gp_Vec(b)) / ub;
    return A.Translated(gp_Vec(u) * t);
}

gp_Vec OffsetMove(const gp_Dir& u, double d) { return gp_Vec(gp_Dir(0, 0, 1).Crossed(u)) * d; }

std::optional<gp_Vec> SideMove(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& P, std::optional<double> d)
{
    const gp_Lin line(A, u);
    const double distance = line.Distance(P);
    if (distance <= kTolerance)
        return std::nullopt;
    const gp_Dir towardsP = line.Normal(P).Direction();
    return gp_Vec(towardsP) * (d ? std::abs(*d) : distance);
}
