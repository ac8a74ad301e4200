#include "database/Curve2dCopy.h"

#include <Geom2d_OffsetCurve.hxx>
#include <gp_Ax2.hxx>

Handle(Geom2d_Curve) Copy2d(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull())
        return curve;
    if (auto offset = Handle(Geom2d_OffsetCurve)::DownCast(curve)) {
        // The basis was accepted when the original was built: skip the C0 check.
        return new Geom2d_OffsetCurve(Copy2d(offset->BasisCurve()), offset->Offset(), Standard_True);
    }
    if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve))
        return Copy2d(trimmed);
    return Handle(Geom2d_Curve)::DownCast(curve->Copy());
}

Handle(Geom2d_TrimmedCurve) Copy2d(const Handle(Geom2d_TrimmedCurve)& curve)
{
    if (curve.IsNull())
        return curve;
    // No periodic adjustment: the copy keeps the original's parameters exactly.
    return new Geom2d_TrimmedCurve(Copy2d(curve->BasisCurve()), curve->FirstParameter(), curve->LastParameter(),
                                   Standard_True, Standard_False);
}

namespace {
// Calls f on every offset curve in the nesting of the curve.
template <class F>
void ForEachOffset(const Handle(Geom2d_Curve)& curve, F f)
{
    Handle(Geom2d_Curve) c = curve;
    while (!c.IsNull()) {
        if (auto offset = Handle(Geom2d_OffsetCurve)::DownCast(c)) {
            f(offset);
            c = offset->BasisCurve();
        } else if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(c)) {
            c = trimmed->BasisCurve();
        } else {
            break;
        }
    }
}
}  // namespace

void Reverse2d(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull())
        return;
    curve->Reverse();
    // Hand the negated offset to the evaluator, which Reverse() leaves stale.
    ForEachOffset(curve, [](const Handle(Geom2d_OffsetCurve)& o) { o->SetOffsetValue(o->Offset()); });
}

Handle(Geom2d_Curve) Reversed2d(const Handle(Geom2d_Curve)& curve)
{
    Handle(Geom2d_Curve) copy = Copy2d(curve);
    Reverse2d(copy);
    return copy;
}

Handle(Geom2d_TrimmedCurve) Reversed2d(const Handle(Geom2d_TrimmedCurve)& curve)
{
    Handle(Geom2d_TrimmedCurve) copy = Copy2d(curve);
    Reverse2d(copy);
    return copy;
}

void TransformCurve2d(const Handle(Geom2d_Curve)& curve, const gp_Trsf2d& T)
{
    if (curve.IsNull())
        return;
    curve->Transform(T);
    // After a mirror each offset changes sign: "to the right of the direction of
    // travel" is the other side in the mirror image.
    if (T.IsNegative())
        ForEachOffset(curve, [](const Handle(Geom2d_OffsetCurve)& o) { o->SetOffsetValue(-o->Offset()); });
}

Handle(Geom2d_Curve) Transformed2d(const Handle(Geom2d_Curve)& curve, const gp_Trsf2d& T)
{
    Handle(Geom2d_Curve) copy = Copy2d(curve);
    TransformCurve2d(copy, T);
    return copy;
}

bool TransformPlane(gp_Ax3& plane, const gp_Trsf& T)
{
    const gp_Dir n0 = plane.Direction();
    gp_Ax2 frame = plane.Ax2();  // right-handed: its normal is X x Y
    frame.Transform(T);
    bool mirrored = frame.Direction().Dot(n0) < 0;
    if (mirrored)
        frame.SetDirection(frame.Direction().Reversed());
    plane = gp_Ax3(frame);
    return mirrored;
}
