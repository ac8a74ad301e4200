#pragma once
// The base of the curved entities (circles, arcs, ellipses, elliptical arcs,
// polylines): a plane plus 2-D kernel curves in that plane's coordinates. The
// 2-D point (x, y) stands for origin + x·X + y·Y of the plane; nothing of the
// curves is held in world coordinates.
//
// The base owns everything that can be said through the plane: the mappings
// between plane and world, the transform rule (the plane stays right-handed and
// its normal never turns over; a mirror is handed to the curves instead), the
// end, middle and centre snap points, the intersections and the conversion into
// curves of a given plane.
#include <vector>

#include <Geom2d_Curve.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>
#include <gp_Vec2d.hxx>

#include "database/VexlorEntity.h"

// The 2-D transformation of ScaleMirror2d: scaling about (0, 0) by |factor|,
// then the mirror about the X axis when asked; false when the curves stay as
// they are (|factor| within 1e-7 of 1 and no mirror).
bool ScaleMirror2dTransform(double factor, bool mirror, gp_Trsf2d& result);

class VexlorPlanarCurve : public VexlorEntity {
public:
    VexlorPlanarCurve() = default;  // the world XY plane
    explicit VexlorPlanarCurve(const gp_Ax3& plane) : Location(plane) {}
    VexlorPlanarCurve(const VexlorPlanarCurve& other) = default;

    const gp_Ax3& GetLocation() const { return Location; }

    // World point -> plane coordinates (an orthogonal projection onto the plane).
    gp_Pnt2d ToPlane(const gp_Pnt& p) const;
    gp_Pnt ToWorld(const gp_Pnt2d& p) const;
    gp_Vec VectorToWorld(const gp_Vec2d& v) const;
    // The transformations behind the mappings.
    gp_Trsf WorldToPlane() const;
    gp_Trsf PlaneToWorld() const;

    void Xmlize(XmlIO& io) override;
    void Transform(const gp_Trsf& t) override;
    bool IsPlanarCurve() const override { return true; }

    PointList GetEndPoints() const override;
    PointList GetMidPoints() const override;
    PointList GetCenters() const override;
    PointList GetIntersections(const VexlorDbObject& other) const override;
    int GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3& plane) const override;

    virtual int GetCurveCount() const = 0;
    // Curve i, shared with the entity (not a copy).
    virtual Handle(Geom2d_Curve) GetCurve(int i) const = 0;
    // Rescales the curves about the 2-D origin by |factor| and, when asked,
    // mirrors them about the 2-D X axis (scale first).
    virtual void ScaleMirror2d(double factor, bool mirror) = 0;
    virtual bool IsClosed() const = 0;

protected:
    // One edge per curve, chained into a wire in the plane and placed in the
    // world. Throws when the curves do not chain.
    TopoDS_Shape MakeWire(const std::vector<Handle(Geom2d_Curve)>& curves) const;
    // The planar face bounded by a closed wire; empty for an open wire or when
    // the kernel fails.
    TopoDS_Shape MakeFace(const TopoDS_Shape& wire) const;

    gp_Ax3 Location;
};
