/*
 * Maps between world space and the entity's plane, and derives the shared snap, intersection and
 * shape queries from the 2-D curves a subclass supplies through GetCurveCount and GetCurve. Every
 * world result is computed in plane coordinates and sent back through ToWorld or PlaneToWorld, so
 * besides the curves the only state these methods read is the plane in Location. Transform changes
 * the plane and hands the scale and any mirror to the subclass's ScaleMirror2d. MakeWire and
 * MakeFace turn a list of curves into kernel topology placed in the world.
 */
#include "database/VexlorPlanarCurve.h"

#include <cmath>

#include <BRepBuilderAPI_MakeEdge2d.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Conic.hxx>
#include <Geom2d_BoundedCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf2d.hxx>

#include "database/Curve2dCopy.h"
#include "database/CurveIntersections.h"
#include "database/GeomXml.h"
#include "database/VexlorLine.h"
#include "database/VexlorXLine.h"
#include "support/Tolerance.h"

namespace {
constexpr double kAngularTol = 1e-12;
}  // namespace

// SetTransformation with one system gives the change from world coordinates into the local
// coordinates of Location.
gp_Trsf VexlorPlanarCurve::WorldToPlane() const
{
    gp_Trsf t;
    t.SetTransformation(Location);
    return t;
}

// Goes from Location's coordinates back to the default world system, the inverse of WorldToPlane.
gp_Trsf VexlorPlanarCurve::PlaneToWorld() const
{
    gp_Trsf t;
    t.SetTransformation(Location, gp_Ax3());
    return t;
}

gp_Pnt2d VexlorPlanarCurve::ToPlane(const gp_Pnt& p) const
{
    // The local Z is the point's signed height above the plane and is dropped.
    gp_Pnt local = p.Transformed(WorldToPlane());
    return gp_Pnt2d(local.X(), local.Y());
}

gp_Pnt VexlorPlanarCurve::ToWorld(const gp_Pnt2d& p) const
{
    return gp_Pnt(p.X(), p.Y(), 0).Transformed(PlaneToWorld());
}

gp_Vec VexlorPlanarCurve::VectorToWorld(const gp_Vec2d& v) const
{
    // A vector has no position, so only the plane's axes are used and its origin plays no part.
    return gp_Vec(Location.XDirection()) * v.X() + gp_Vec(Location.YDirection()) * v.Y();
}

void VexlorPlanarCurve::Xmlize(XmlIO& io)
{
    VexlorEntity::Xmlize(io);
    XmlizeRequired(io, "Location", Location);
}

void VexlorPlanarCurve::Transform(const gp_Trsf& t)
{
    // The plane's axes are unit directions and cannot carry a size, so the transform's scale
    // factor goes to the curves, together with the mirror flag TransformPlane reports.
    const bool mirrored = TransformPlane(Location, t);
    ScaleMirror2d(t.ScaleFactor(), mirrored);
}

PointList VexlorPlanarCurve::GetEndPoints() const
{
    PointList points;
    const int n = GetCurveCount();
    for (int i = 0; i < n; ++i) {
        Handle(Geom2d_Curve) c = GetCurve(i);
        if (Handle(Geom2d_BoundedCurve)::DownCast(c).IsNull())
            continue;
        // The start is taken from the first curve only, because in a chain each later start equals
        // the previous end: three chained segments give four points, and a closed chain lists its
        // first point again as the last. Unbounded curves give no points.
        if (i == 0)
            points.push_back(ToWorld(c->Value(c->FirstParameter())));
        points.push_back(ToWorld(c->Value(c->LastParameter())));
    }
    return points;
}

PointList VexlorPlanarCurve::GetMidPoints() const
{
    PointList points;
    const int n = GetCurveCount();
    for (int i = 0; i < n; ++i) {
        Handle(Geom2d_TrimmedCurve) c = Handle(Geom2d_TrimmedCurve)::DownCast(GetCurve(i));
        // This is the middle of the parameter range; for straight segments and circular arcs,
        // whose parameters run evenly along them, that is the middle of the piece.
        if (!c.IsNull())
            points.push_back(ToWorld(c->Value((c->FirstParameter() + c->LastParameter()) / 2)));
    }
    return points;
}

PointList VexlorPlanarCurve::GetCenters() const
{
    PointList points;
    const int n = GetCurveCount();
    for (int i = 0; i < n; ++i) {
        Handle(Geom2d_Curve) c = GetCurve(i);
        // An arc is a trimmed circle, so the basis curve is unwrapped before the conic test; each
        // arc of one circle adds the same centre again.
        if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(c))
            c = trimmed->BasisCurve();
        if (auto conic = Handle(Geom2d_Conic)::DownCast(c))
            points.push_back(ToWorld(conic->Location()));
    }
    return points;
}

PointList VexlorPlanarCurve::GetIntersections(const VexlorDbObject& other) const
{
    PointList points;
    auto append = [&](const std::vector<gp_Pnt>& found) { points.insert(points.end(), found.begin(), found.end()); };
    const int n = GetCurveCount();
    if (other.IsLine()) {
        const auto& line = static_cast<const VexlorLine&>(other);
        for (int i = 0; i < n; ++i)
            append(IntersectLineWithPlanarCurve(GetCurve(i), Location, line.p1, line.p2, true));
    } else if (other.IsXLine()) {
        const auto& xline = static_cast<const VexlorXLine&>(other);
        for (int i = 0; i < n; ++i)
            append(IntersectLineWithPlanarCurve(GetCurve(i), Location, xline.p, xline.p.Translated(gp_Vec(xline.dir)),
                                                false));
    } else if (other.IsPlanarCurve()) {
        const auto& curve = static_cast<const VexlorPlanarCurve&>(other);
        // Within one entity a curve is not intersected with itself; every other pair is tested in
        // both orders.
        const bool self = &other == this;
        const int m = curve.GetCurveCount();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                if (!self || i != j)
                    append(IntersectPlanarCurves(GetCurve(i), Location, curve.GetCurve(j), curve.Location));
    }
    return points;
}

int VexlorPlanarCurve::GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3& plane) const
{
    curves.clear();
    const int n = GetCurveCount();
    if (n == 0)
        return CurvesNone;
    // IsParallel also accepts opposite normals. On entry only the direction of `plane` is read;
    // past this test it is overwritten with Location, so returned curves are in this entity's
    // coordinates, even when the result below is CurvesNone.
    if (!Location.Direction().IsParallel(plane.Direction(), kAngularTol))
        return CurvesNotParallel;
    plane = Location;
    if (n == 1 && IsClosed()) {
        Handle(Geom2d_Circle) circle = Handle(Geom2d_Circle)::DownCast(GetCurve(0));
        if (circle.IsNull())
            return CurvesNone;
        // A full circle has no ends to chain, so it is returned as two trimmed halves, 0 to π and
        // π to 2π, each on its own copy. A single closed curve that is no circle gives CurvesNone.
        curves.push_back(new Geom2d_TrimmedCurve(Copy2d(circle), 0, M_PI));
        curves.push_back(new Geom2d_TrimmedCurve(Copy2d(circle), M_PI, 2 * M_PI));
        return CurvesClosedChain;
    }
    for (int i = 0; i < n; ++i) {
        Handle(Geom2d_Curve) copy = Copy2d(GetCurve(i));
        // Only trimmed pieces are passed on, yet the chain status still comes from IsClosed.
        if (!Handle(Geom2d_TrimmedCurve)::DownCast(copy).IsNull())
            curves.push_back(copy);
    }
    if (curves.empty())
        return CurvesNone;
    return IsClosed() ? CurvesClosedChain : CurvesOpenChain;
}

TopoDS_Shape VexlorPlanarCurve::MakeWire(const std::vector<Handle(Geom2d_Curve)>& curves) const
{
    BRepBuilderAPI_MakeWire wire;
    // MakeEdge2d puts each edge on the XY plane, which here means plane coordinates; the curves
    // must come in chain order.
    for (const Handle(Geom2d_Curve)& c : curves)
        wire.Add(BRepBuilderAPI_MakeEdge2d(c).Edge());
    TopoDS_Wire result = wire.Wire();  // throws when the edges do not chain
    // Edges from 2-D curves have no 3-D curve; faces built on them would be empty.
    BRepLib::BuildCurves3d(result);
    // Locating the wire with PlaneToWorld moves it from plane coordinates into its place in the
    // world.
    return result.Located(TopLoc_Location(PlaneToWorld()));
}

TopoDS_Shape VexlorPlanarCurve::MakeFace(const TopoDS_Shape& wire) const
{
    try {
        // A null or open wire bounds no face.
        if (wire.IsNull() || !BRep_Tool::IsClosed(wire))
            return {};
        BRepBuilderAPI_MakeFace face(gp_Pln(Location), TopoDS::Wire(wire), Standard_True);
        if (!face.IsDone())
            return {};
        return face.Face();
    } catch (const Standard_Failure&) {
        return {};
    }
}

bool ScaleMirror2dTransform(double factor, bool mirror, gp_Trsf2d& result)
{
    // The sign of factor is dropped: a factor of -1 with no mirror gives s = 1, so the curves stay
    // as they are and the result is false.
    const double s = std::abs(factor);
    const bool scale = std::abs(s - 1) > kTolerance;
    if (!scale && !mirror)
        return false;
    result = gp_Trsf2d();
    if (mirror)
        result.SetMirror(gp::OX2d());
    if (scale) {
        gp_Trsf2d S;
        S.SetScale(gp::Origin2d(), s);
        // Multiply puts S on the right, so it acts first: with factor 2 and a mirror, (1, 1)
        // becomes (2, 2) and then (2, -2).
        result.Multiply(S);  // scale first, then mirror
    }
    return true;
}

