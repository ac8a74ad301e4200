#pragma once
// A full ellipse: an offset curve over a kernel ellipse centred at the plane's
// origin, major axis along the plane's X direction (see EllipseCurves.h).
#include <Geom2d_OffsetCurve.hxx>

#include "database/DbClassRegistry.h"
#include "database/VexlorPlanarCurve.h"

class VexlorEllipse : public DbCloneable<VexlorEllipse, VexlorPlanarCurve> {
public:
    VexlorEllipse();  // radii 2 and 1, offset 0, in the world XY plane
    explicit VexlorEllipse(ForReading) {}  // no curve until Xmlize reads it
    // Radii in either order; a minor radius <= 1e-7 (or a negative one) throws
    // Standard_ConstructionError.
    VexlorEllipse(const gp_Ax3& plane, double r1, double r2, double offset);
    // A copy of an offset ellipse curve; throws as above for another form.
    VexlorEllipse(const gp_Ax3& plane, const Handle(Geom2d_Curve)& curve);
    VexlorEllipse(const VexlorEllipse& other);  // duplicates the curve

    double GetMajorRadius() const;
    double GetMinorRadius() const;
    double GetOffset() const { return Curve->Offset(); }

    void Xmlize(XmlIO& io) override;

    // The four vertices of the offset ellipse: +X, -X, +Y, -Y of the plane.
    PointList GetQuadrants(const gp_Ax3& ucs) const override;
    TopoDS_Shape GetWire() const override { return MakeWire({Curve.get()}); }
    TopoDS_Shape GetFace() const override { return MakeFace(GetWire()); }
    bool IsCurve() const override { return true; }

    // Positive distances lie outside. Nothing when the curve would turn inside
    // out; OffsetToSide throws StdFail_NotDone for a point over the centre.
    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    int GetCurveCount() const override { return 1; }
    Handle(Geom2d_Curve) GetCurve(int) const override { return Curve.get(); }
    void ScaleMirror2d(double factor, bool mirror) override;
    bool IsClosed() const override { return true; }

private:
    Handle(Geom2d_OffsetCurve) Curve;
};

// The four vertices of an offset ellipse (a + o and b + o from the centre).
PointList EllipseVertices(const VexlorPlanarCurve& entity, const Handle(Geom2d_Curve)& curve);
