#pragma once
// A full circle centred at its plane's origin.
#include <Geom2d_Circle.hxx>

#include "database/DbClassRegistry.h"
#include "database/VexlorPlanarCurve.h"

class VexlorCircle : public DbCloneable<VexlorCircle, VexlorPlanarCurve> {
public:
    VexlorCircle();  // radius 1 in the world XY plane
    explicit VexlorCircle(ForReading) {}  // no curve until Xmlize reads it
    // A negative radius throws Standard_ConstructionError; 0 is accepted.
    VexlorCircle(const gp_Ax3& plane, double radius);
    VexlorCircle(const VexlorCircle& other);  // duplicates the curve

    double GetRadius() const { return Curve->Radius(); }

    void Xmlize(XmlIO& io) override;

    PointList GetQuadrants(const gp_Ax3& ucs) const override;
    TopoDS_Shape GetWire() const override { return MakeWire({Curve.get()}); }
    TopoDS_Shape GetFace() const override { return MakeFace(GetWire()); }
    bool IsCurve() const override { return true; }

    // New radius R + d; to the side: R - |d| when P is inside, else R + |d|;
    // through: P's distance from the centre. Nothing when it would be <= 1e-7.
    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    int GetCurveCount() const override { return 1; }
    Handle(Geom2d_Curve) GetCurve(int) const override { return Curve.get(); }
    void ScaleMirror2d(double factor, bool mirror) override;
    bool IsClosed() const override { return true; }

private:
    EntityList WithRadius(double radius) const;

    Handle(Geom2d_Circle) Curve;
};
