#pragma once
// A chain of 2-D segments (straight segments, circular arcs and, after an
// offset, pieces of offset curves) in one plane, open or closed. The end of each
// segment meets the start of the next within 1e-7; every add operation keeps
// that or refuses.
#include <vector>

#include <Geom2d_TrimmedCurve.hxx>

#include "database/VexlorPlanarCurve.h"

class VexlorPolyLine : public DbCloneable<VexlorPolyLine, VexlorPlanarCurve> {
public:
    VexlorPolyLine() = default;  // empty and open, in the world XY plane
    explicit VexlorPolyLine(const gp_Ax3& plane) : DbCloneable(plane) {}
    VexlorPolyLine(const VexlorPolyLine& other);  // duplicates every segment

    // Appends (or, failing that, prepends) a copy of the curve, reversed when
    // needed to chain; false when it meets neither end or the polyline is closed.
    bool AddCurve(const Handle(Geom2d_TrimmedCurve)& curve);
    // The add operations take world points, projected into the plane; false when
    // the segment cannot be built or does not chain.
    virtual bool AddSegment(const gp_Pnt& p1, const gp_Pnt& p2);
    virtual bool AddArc3Points(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3);
    // An arc from p1 (the start or the end of the chain) that leaves it along the
    // chain's tangent there, to p2.
    virtual bool AddTangentArc(const gp_Pnt& p1, const gp_Pnt& p2);
    // A curve of another entity given in `plane` (as GetCurvesInPlane returns it),
    // mapped into this plane and added; false when the planes are not coplanar.
    bool JoinCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane);
    // A whole chain joined at either end; false for an empty chain.
    bool JoinCurves(const std::vector<Handle(Geom2d_Curve)>& curves, const gp_Ax3& plane);
    // Adds the closing straight segment; false for an empty polyline or a single
    // straight segment.
    bool Close();
    // Removes the closing segment of a closed polyline; always true.
    bool Open();
    void RemoveLastSegment();
    gp_Pnt GetEndPoint() const;    // (0, 0, 0) when empty
    gp_Vec GetEndTangent() const;  // (1, 0, 0) when empty

    void Xmlize(XmlIO& io) override;

    TopoDS_Shape GetWire() const override;
    TopoDS_Shape GetFace() const override;
    bool IsCurve() const override { return true; }

    // The connected pieces at the distance on one side (positive: left of the
    // direction of travel), as new polylines in this plane.
    EntityList OffsetThrough(const gp_Pnt& through) const override;
    EntityList OffsetToSide(double distance, const gp_Pnt& side) const override;
    EntityList Offset(double distance) const override;

    int GetCurveCount() const override { return int(Curves.size()); }
    Handle(Geom2d_Curve) GetCurve(int i) const override { return Curves[size_t(i)].get(); }
    const std::vector<Handle(Geom2d_TrimmedCurve)>& GetSegments() const { return Curves; }
    void ScaleMirror2d(double factor, bool mirror) override;
    bool IsClosed() const override { return closed_; }

private:
    bool MapIntoPlane(const std::vector<Handle(Geom2d_Curve)>& curves, const gp_Ax3& plane,
                      std::vector<Handle(Geom2d_TrimmedCurve)>& mapped) const;
    void UpdateClosed();
    // The offset pieces at the distance (> 1e-7, else nothing) on one side.
    EntityList OffsetAt(double distance, bool left) const;
    // Keeps the segments that chain on from the first one; returns how many were dropped.
    int DropBrokenSegments();

    std::vector<Handle(Geom2d_TrimmedCurve)> Curves;
    bool closed_ = false;
};
