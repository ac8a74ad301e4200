#pragma once
// Previews of the solid requests (box, cone, cylinder, sphere) and of the plane
// picked for a three-point UCS. Solids are shown 80 % opaque, shaded when the
// context was textured.
#include "interaction/VexlorDragger.h"

#include "support/Color.h"

#include <TopoDS_Shape.hxx>

#include <functional>

// A box from the base towards p, centred across that line and rising along the
// UCS normal.
class BoxDragger : public VexlorDragger {
public:
    BoxDragger(DraggerHost* drawing, double width, double height, const gp_Pnt& base);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    double width_, height_;
};

// A solid made from the base point and the cursor, shown with the segment
// between them.
class SolidWithSegmentDragger : public VexlorDragger {
protected:
    using VexlorDragger::VexlorDragger;
    // Shows the solid `make` builds and the segment base -> p (none while p is the
    // base); neither when the kernel refuses the solid.
    void ShowSolidAndSegment(const gp_Pnt& p, const std::function<TopoDS_Shape()>& make);
};

// A cone from the base centre A to the top centre B (the base point) whose top
// radius is |p - B|, and the segment B -> p.
class ConeDragger : public SolidWithSegmentDragger {
public:
    ConeDragger(DraggerHost* drawing, const gp_Pnt& baseCentre, double baseRadius, const gp_Pnt& topCentre);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    gp_Pnt baseCentre_;
    double baseRadius_;
};

// A cylinder from the base along base -> p, and that segment.
class CylinderDragger : public SolidWithSegmentDragger {
public:
    CylinderDragger(DraggerHost* drawing, double radius, const gp_Pnt& base);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    double radius_;
};

// A sphere about the base through p, and the radius segment.
class SphereDragger : public VexlorDragger {
public:
    SphereDragger(DraggerHost* drawing, const gp_Pnt& centre);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;
};

// A square face of the plane through the origin, the X point and p.
class PlaneDragger : public VexlorDragger {
public:
    PlaneDragger(DraggerHost* drawing, const Color& colour, double transparency, const gp_Pnt& origin,
                 const gp_Pnt& xPoint);
    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    Color colour_;
    double transparency_;
    gp_Pnt xPoint_;
};
