#pragma once
// Copies and transforms of 2-D kernel curves and of curve planes that never
// touch the original.
//
// The kernel's own Copy() and Reversed() of an offset curve (and of a trimmed
// curve over one) share the basis curve with the original, so reversing or
// transforming the "copy" moves the original as well. Every copy or reversed
// copy of a drawing's curves goes through these functions instead.
#include <Geom2d_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>

// A copy sharing nothing with the original, nested offset and trimmed curves
// included; the parameters are kept exactly. A null handle gives a null handle.
Handle(Geom2d_Curve) Copy2d(const Handle(Geom2d_Curve)& curve);
Handle(Geom2d_TrimmedCurve) Copy2d(const Handle(Geom2d_TrimmedCurve)& curve);

// Reverses the curve in place: the same points, run the other way. The kernel's
// Geom2d_OffsetCurve::Reverse() negates the offset value but keeps evaluating with
// the old one, which puts the curve on the other side of its basis; never call
// Reverse() on a curve that may hold an offset curve, call this.
void Reverse2d(const Handle(Geom2d_Curve)& curve);

// Copy2d followed by Reverse2d.
Handle(Geom2d_Curve) Reversed2d(const Handle(Geom2d_Curve)& curve);
Handle(Geom2d_TrimmedCurve) Reversed2d(const Handle(Geom2d_TrimmedCurve)& curve);

// Transforms the curve in place so that every point goes where T takes it.
// The kernel's own Transform keeps an offset curve's side under a mirror, which
// is not the mirror image; here the offsets are negated for a mirror. The offset
// grows with |scale| as in the kernel. Only for curves no one else shares.
void TransformCurve2d(const Handle(Geom2d_Curve)& curve, const gp_Trsf2d& T);

// Copy2d followed by TransformCurve2d.
Handle(Geom2d_Curve) Transformed2d(const Handle(Geom2d_Curve)& curve, const gp_Trsf2d& T);

// Transforms a curve's plane as a right-handed frame: the origin as a point, the
// X and Y directions as directions, the normal recomputed as X x Y. When the
// normal turns over against the old one it is set back to the opposite side
// (X kept, Y = N x X) and the result is true: the plane's 2-D curves must then be
// mirrored about their X axis to keep their place in the world.
// (gp_Ax3::Transform transforms the normal on its own and leaves a left-handed
// frame after a mirror.)
bool TransformPlane(gp_Ax3& plane, const gp_Trsf& T);
