#include "commands/EllipseAxes.h"

#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>

#include <utility>

EllipseAxes PlaceEllipse(const gp_Pnt& a, const gp_Pnt& b, double other, const gp_Dir& normal)
{
    const gp_Pnt centre((a.XYZ() + b.XYZ()) / 2.);
    double half = a.Distance(b) / 2.;
    gp_Dir x(gp_Vec(a, b));
    if (half < other) {
        std::swap(half, other);
        x.Rotate(gp_Ax1(centre, normal), M_PI / 2.);
    }
    EllipseAxes axes;
    axes.plane = gp_Ax3(centre, normal, x);
    axes.major = half;
    axes.minor = other;
    return axes;
}
