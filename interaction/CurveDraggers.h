#pragma once
// Previews of the curve-drawing requests: lines, construction lines, circles,
// arcs, ellipses, elliptical arcs and tangent arcs.
#include "interaction/VexlorDragger.h"

#include <gp_Vec.hxx>

#include <optional>

// Segment base -> p; nothing while p is on the base.
class LineDragger : public VexlorDragger {
public:
    LineDragger(DraggerHost* drawing, const gp_Pnt& base);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;
};

// Infinite line through the base towards p.
class XLineDragger : public VexlorDragger {
public:
    XLineDragger(DraggerHost* drawing, const gp_Pnt& base);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;
};

// Radius line and the circle through p in the UCS plane through the centre.
class CircleDragger : public VexlorDragger {
public:
    CircleDragger(DraggerHost* drawing, const gp_Pnt& centre);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;
};

// The arc through start, second point and p (p projected onto the UCS plane
// through the start).
class ArcDragger : public VexlorDragger {
public:
    ArcDragger(DraggerHost* drawing, const gp_Pnt& start, const gp_Pnt& second);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    gp_Pnt second_;
};

// Line centre -> p and the ellipse with one axis end fixed and the other radius
// |p - centre|; the larger radius is the major one.
class EllipseDragger : public VexlorDragger {
public:
    EllipseDragger(DraggerHost* drawing, const gp_Pnt& centre, const gp_Pnt& axisEnd);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    gp_Pnt axisEnd_;
};

// The whole ellipse (dotted), the radius line towards p and, with a start angle,
// the arc from it to the direction of p. Radii along the placement's X and Y.
class EllipseArcDragger : public VexlorDragger {
public:
    EllipseArcDragger(DraggerHost* drawing, const gp_Ax3& placement, double radius1, double radius2,
                      std::optional<double> startAngle);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    gp_Ax3 placement_;
    double r1_, r2_;
    std::optional<double> start_;
};

// The arc leaving the start along the tangent and ending at p, in the UCS plane
// through the start.
class ArcTanDragger : public VexlorDragger {
public:
    ArcTanDragger(DraggerHost* drawing, const gp_Pnt& start, const gp_Vec& tangent);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    gp_Vec tangent_;
};
