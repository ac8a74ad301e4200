#pragma once
// An infinite construction line through a point along a unit direction.
#include "database/VexlorEntity.h"

class VexlorXLine : public DbCloneable<VexlorXLine, VexlorEntity> {
public:
    VexlorXLine() = default;  // through the origin along (0, 0, 1)
    // Through `from` towards `towards`; throws StdFail_NotDone when they coincide.
    VexlorXLine(const gp_Pnt& from, const gp_Pnt& towards);
    VexlorXLine(const gp_Pnt& point, const gp_Dir& direction) : p(point), dir(direction) {}

    void Xmlize(XmlIO& io) override;
    void Transform(const gp_Trsf& t) override;
    bool IsXLine() const override { return true; }

    PointList GetIntersections(const VexlorDbObject& other) const override;
    PointList GetPerpendiculars(const gp_Pnt& from) const override;
    PointList GetNearest(const gp_Pnt& rayOrigin, const gp_Dir& rayDir) const override;
    bool IsCurve() const override { return true; }

    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    gp_Pnt p;
    gp_Dir dir{0, 0, 1};
};
