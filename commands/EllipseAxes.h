#pragma once
// Where ELLIPSE and ELLIPSEARC put an ellipse given one axis (ends A and B) and
// the distance from the centre to the other axis.
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

struct EllipseAxes {
    gp_Ax3 plane;        // origin at the centre, main direction the normal, X along the major axis
    double major = 0.;   // radius along the plane's X direction
    double minor = 0.;   // radius along its Y direction
};

// The centre is the midpoint of A and B. When half of |AB| is shorter than
// `other`, the radii are exchanged and the X direction (A -> B) is turned by
// +pi/2 about the normal through the centre. A and B must lie in a plane
// perpendicular to the normal and be more than 1e-7 apart (the kernel throws
// otherwise).
EllipseAxes PlaceEllipse(const gp_Pnt& a, const gp_Pnt& b, double other, const gp_Dir& normal);
