#pragma once
// A finite straight segment between two world points.
#include "database/VexlorEntity.h"

class VexlorLine : public DbCloneable<VexlorLine, VexlorEntity> {
public:
    VexlorLine() = default;  // both points at the origin
    // No check: a zero-length line is a valid stored object without presentation.
    VexlorLine(const gp_Pnt& start, const gp_Pnt& end) : p1(start), p2(end) {}

    void Xmlize(XmlIO& io) override;
    void Transform(const gp_Trsf& t) override;
    bool IsLine() const override { return true; }

    PointList GetEndPoints() const override { return {p1, p2}; }
    PointList GetMidPoints() const override;
    PointList GetIntersections(const VexlorDbObject& other) const override;
    PointList GetPerpendiculars(const gp_Pnt& from) const override;
    PointList GetNearest(const gp_Pnt& rayOrigin, const gp_Dir& rayDir) const override;
    int GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3& plane) const override;
    bool IsCurve() const override { return true; }

    // Each moves a copy of the segment sideways (positive: left of p1->p2 seen from +Z).
    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    gp_Pnt p1;
    gp_Pnt p2;
};
