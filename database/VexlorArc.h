#pragma once
// A circular arc: a trimmed circle centred at its plane's origin, running from
// the first to the last trim parameter in the basis circle's sense.
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>

#include "database/DbClassRegistry.h"
#include "database/VexlorPlanarCurve.h"

class VexlorArc : public DbCloneable<VexlorArc, VexlorPlanarCurve> {
public:
    VexlorArc();  // radius 1 from 0 to pi in the world XY plane
    explicit VexlorArc(ForReading) {}  // no curve until Xmlize reads it
    // Counter-clockwise from `first` to `last`; equal parameters throw
    // Standard_ConstructionError.
    VexlorArc(const gp_Ax3& plane, double radius, double first, double last);
    // Through three world points, counter-clockwise about a normal that faces
    // `hint`. Collinear or coincident points throw Standard_ConstructionError,
    // as does a construction that finds no centre.
    VexlorArc(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3, const gp_Dir& hint);
    VexlorArc(const VexlorArc& other);  // duplicates the curve

    Handle(Geom2d_Circle) GetCircle() const;
    double GetRadius() const { return GetCircle()->Radius(); }
    double GetFirstParameter() const { return Curve->FirstParameter(); }
    double GetLastParameter() const { return Curve->LastParameter(); }

    void Xmlize(XmlIO& io) override;

    PointList GetQuadrants(const gp_Ax3& ucs) const override;
    TopoDS_Shape GetWire() const override { return MakeWire({Curve.get()}); }
    bool IsCurve() const override { return true; }

    // As for circles; the new arc keeps the trim parameters and the sense.
    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    int GetCurveCount() const override { return 1; }
    Handle(Geom2d_Curve) GetCurve(int) const override { return Curve.get(); }
    void ScaleMirror2d(double factor, bool mirror) override;
    bool IsClosed() const override { return false; }

private:
    EntityList WithRadius(double radius) const;

    Handle(Geom2d_TrimmedCurve) Curve;
};
