#pragma once
// An elliptical arc: a trimmed offset ellipse (see EllipseCurves.h), running
// from its first to its last parameter (eccentric angles of the basis ellipse).
#include <Geom2d_TrimmedCurve.hxx>

#include "database/DbClassRegistry.h"
#include "database/VexlorPlanarCurve.h"

class VexlorEllipseArc : public DbCloneable<VexlorEllipseArc, VexlorPlanarCurve> {
public:
    VexlorEllipseArc();  // radii 2 and 1, offset 0, parameters 0 to pi, world XY plane
    explicit VexlorEllipseArc(ForReading) {}  // no curve until Xmlize reads it
    // From `start` to `end`, polar angles measured from the world X axis about
    // the plane's normal. Throws as VexlorEllipse does, and
    // Standard_ConstructionError when the two parameters coincide.
    VexlorEllipseArc(const gp_Ax3& plane, double r1, double r2, double start, double end, double offset);
    // A copy of a trimmed offset ellipse.
    VexlorEllipseArc(const gp_Ax3& plane, const Handle(Geom2d_Curve)& curve);
    VexlorEllipseArc(const VexlorEllipseArc& other);  // duplicates the curve

    double GetMajorRadius() const;
    double GetMinorRadius() const;
    double GetOffset() const;
    double GetFirstParameter() const { return Curve->FirstParameter(); }
    double GetLastParameter() const { return Curve->LastParameter(); }

    void Xmlize(XmlIO& io) override;

    // The vertices of the full curve, on the arc or not.
    PointList GetQuadrants(const gp_Ax3& ucs) const override;
    TopoDS_Shape GetWire() const override { return MakeWire({Curve.get()}); }
    TopoDS_Shape GetFace() const override { return MakeFace(GetWire()); }
    bool IsCurve() const override { return true; }

    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    int GetCurveCount() const override { return 1; }
    Handle(Geom2d_Curve) GetCurve(int) const override { return Curve.get(); }
    void ScaleMirror2d(double factor, bool mirror) override;
    bool IsClosed() const override { return false; }

private:
    Handle(Geom2d_TrimmedCurve) Curve;
};
