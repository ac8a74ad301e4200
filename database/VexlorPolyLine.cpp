/*
 * Builds and edits a chain of trimmed 2-D curves held in the plane's coordinates, keeping closed_
 * in step with whether the chain's start meets its end. World points, another entity's curves
 * mapped by MapIntoPlane, and curves read from a file are each either chained through AddCurve or
 * JoinCurves, or, when loaded, filtered by DropBrokenSegments; curves added through AddCurve are
 * copies. The chain is turned into a wire and face through the base class, mirrored and scaled in
 * place, or handed to PolylineOffset, whose pieces come back as new polylines in the same plane.
 */
#include "database/VexlorPolyLine.h"

#include <algorithm>
#include <cmath>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_Line.hxx>
#include <Standard_Failure.hxx>
#include <gp.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Trsf2d.hxx>

#include "database/Curve2dCopy.h"
#include "database/CurveIntersections.h"
#include "database/GeomXml.h"
#include "database/PolylineOffset.h"
#include "support/ReadNotes.h"
#include "support/Tolerance.h"

namespace {
constexpr double kAngularTol = 1e-12;

// Ends are taken in the curve's own direction of travel.
gp_Pnt2d StartOf(const Handle(Geom2d_Curve)& c) { return c->Value(c->FirstParameter()); }
gp_Pnt2d EndOf(const Handle(Geom2d_Curve)& c) { return c->Value(c->LastParameter()); }

// True for a segment whose basis curve is a line; arcs and offset pieces fail this.
bool IsStraight(const Handle(Geom2d_TrimmedCurve)& c) { return c->BasisCurve()->IsKind(STANDARD_TYPE(Geom2d_Line)); }
// Three points on one line (or fewer than three apart) make no circle. The
// kernel's three-point circle leaves its status unset for them, so they are
// refused before it is asked.
bool OnOneLine(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c)
{
    // The cross product is twice the triangle's area, so dividing by the longest side gives the
    // smallest height. For example (0, 0), (1, 0), (2, 1e-8) give 1e-8 against kTolerance times
    // about 2 and count as one line; three equal points give 0 <= 0.
    const gp_Vec2d ab(a, b), ac(a, c);
    const double longest = std::max({ab.Magnitude(), ac.Magnitude(), b.Distance(c)});
    return std::abs(ab.Crossed(ac)) <= kTolerance * longest;  // the third point's distance from the side
}

}  // namespace

VexlorPolyLine::VexlorPolyLine(const VexlorPolyLine& other) : DbCloneable(other), closed_(other.closed_)
{
    // Each segment is copied, not only its handle: ScaleMirror2d transforms curves in place, so
    // shared curves would move both polylines.
    Curves.reserve(other.Curves.size());
    for (const auto& c : other.Curves)
        Curves.push_back(Copy2d(c));
}

void VexlorPolyLine::UpdateClosed()
{
    // Closure is derived from the geometry; an empty chain is open.
    closed_ = !Curves.empty() && StartOf(Curves.front()).Distance(EndOf(Curves.back())) <= kTolerance;
}

bool VexlorPolyLine::AddCurve(const Handle(Geom2d_TrimmedCurve)& curve)
{
    // A closed chain has no free end to add at.
    if (closed_ || curve.IsNull())
        return false;
    if (Curves.empty()) {
        Curves.push_back(Copy2d(curve));
        return true;
    }
    const gp_Pnt2d cs = StartOf(curve), ce = EndOf(curve);
    const gp_Pnt2d ps = StartOf(Curves.front()), pe = EndOf(Curves.back());
    // The order of tests decides where a curve that meets both ends goes: appending is tried
    // first, forwards then reversed, then prepending. For a chain from (0, 0) to (1, 0), a curve
    // from (1, 1) to (1, 0) is appended reversed, and a curve from (0, 1) to (0, 0) is prepended
    // as it is.
    if (cs.Distance(pe) <= kTolerance)
        Curves.push_back(Copy2d(curve));
    else if (ce.Distance(pe) <= kTolerance)
        Curves.push_back(Reversed2d(curve));
    else if (ce.Distance(ps) <= kTolerance)
        Curves.insert(Curves.begin(), Copy2d(curve));
    else if (cs.Distance(ps) <= kTolerance)
        Curves.insert(Curves.begin(), Reversed2d(curve));
    else
        return false;
    UpdateClosed();
    return true;
}

bool VexlorPolyLine::AddSegment(const gp_Pnt& p1, const gp_Pnt& p2)
{
    try {
        // Two coincident points leave the maker not done, which gives false.
        GCE2d_MakeSegment segment(ToPlane(p1), ToPlane(p2));
        return segment.IsDone() && AddCurve(segment.Value());
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool VexlorPolyLine::AddArc3Points(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3)
{
    try {
        const gp_Pnt2d q1 = ToPlane(p1), q2 = ToPlane(p2), q3 = ToPlane(p3);
        if (OnOneLine(q1, q2, q3))
            return false;
        // q2 only fixes the circle; the arc runs from q1 through q2 to q3.
        GCE2d_MakeArcOfCircle arc(q1, q2, q3);
        return arc.IsDone() && AddCurve(arc.Value());
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool VexlorPolyLine::AddTangentArc(const gp_Pnt& p1, const gp_Pnt& p2)
{
    try {
        const gp_Pnt2d q1 = ToPlane(p1), q2 = ToPlane(p2);
        // With an empty chain the arc leaves q1 along the plane's X axis.
        gp_Vec2d tangent(1, 0);
        if (!Curves.empty()) {
            const Handle(Geom2d_TrimmedCurve)& first = Curves.front();
            const Handle(Geom2d_TrimmedCurve)& last = Curves.back();
            // The start is tested before the end, and the first derivative is used as the tangent
            // without normalising it.
            if (q1.Distance(StartOf(first)) <= kTolerance)
                tangent = first->DN(first->FirstParameter(), 1);
            else if (q1.Distance(EndOf(last)) <= kTolerance)
                tangent = last->DN(last->LastParameter(), 1);
            else
                return false;
        }
        return AddCurve(MakeTangentArc(q1, tangent, q2));
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool VexlorPolyLine::MapIntoPlane(const std::vector<Handle(Geom2d_Curve)>& curves, const gp_Ax3& plane,
                                  std::vector<Handle(Geom2d_TrimmedCurve)>& mapped) const
{
    mapped.clear();
    // Coplanar planes may still face opposite ways; the flip below handles that case.
    if (!Location.IsCoplanar(plane, kTolerance, kAngularTol))
        return false;
    gp_Ax2 foreign = plane.Ax2();
    const bool flip = Location.Direction().IsOpposite(plane.Direction(), kAngularTol);
    if (flip)
        foreign.SetDirection(plane.Direction().Reversed());  // X kept, Y = N x X
    // The foreign frame's origin and X axis are expressed in this plane's coordinates; coplanarity
    // leaves their local Z near zero, so it is dropped.
    const gp_Trsf toLocal = WorldToPlane();
    const gp_Pnt o = foreign.Location().Transformed(toLocal);
    const gp_Dir x = foreign.XDirection().Transformed(toLocal);
    gp_Trsf2d t;
    t.SetTransformation(gp_Ax2d(gp_Pnt2d(o.X(), o.Y()), gp_Dir2d(x.X(), x.Y())));
    // SetTransformation maps this plane's 2-D coordinates into the foreign frame; inverted, it
    // takes foreign coordinates into this plane.
    t.Invert();
    if (flip) {
        // The foreign (x, y) is (x, -y) in the flipped frame: mirror first.
        gp_Trsf2d mirror;
        mirror.SetMirror(gp::OX2d());
        // Multiply puts the mirror on the right so that it acts first: with the same origin and X
        // axis, the foreign point (1, 2) becomes (1, -2) here, because this plane's Y is the
        // foreign -Y.
        t.Multiply(mirror);
    }
    for (const auto& c : curves) {
        Handle(Geom2d_TrimmedCurve) copy = Handle(Geom2d_TrimmedCurve)::DownCast(Copy2d(c));
        if (copy.IsNull())
            continue;
        TransformCurve2d(copy, t);
        mapped.push_back(copy);
    }
    return true;
}

bool VexlorPolyLine::JoinCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane)
{
    std::vector<Handle(Geom2d_TrimmedCurve)> mapped;
    if (!MapIntoPlane({curve}, plane, mapped) || mapped.empty())
        return false;
    return AddCurve(mapped.front());
}

bool VexlorPolyLine::JoinCurves(const std::vector<Handle(Geom2d_Curve)>& curves, const gp_Ax3& plane)
{
    if (closed_)
        return false;
    std::vector<Handle(Geom2d_TrimmedCurve)> L;
    if (!MapIntoPlane(curves, plane, L) || L.empty())
        return false;
    if (Curves.empty()) {
        // An empty polyline takes the mapped chain as it is, without testing that its pieces
        // chain.
        Curves = L;
        UpdateClosed();
        return true;
    }
    const gp_Pnt2d s = StartOf(L.front()), e = EndOf(L.back());
    const gp_Pnt2d ps = StartOf(Curves.front()), pe = EndOf(Curves.back());
    std::vector<Handle(Geom2d_TrimmedCurve)> reversed;
    // Reversing both the order and each piece turns the chain around, so its old end becomes its
    // start.
    for (auto it = L.rbegin(); it != L.rend(); ++it)
        reversed.push_back(Reversed2d(*it));
    // The tests run in the same order as in AddCurve. With this chain from (0, 0) to (2, 0) and a
    // joined chain (5, 0), (3, 0), (2, 0), the joined end meets the chain's end, so the reversed
    // list (2, 0), (3, 0), (5, 0) is appended.
    if (s.Distance(pe) <= kTolerance)
        Curves.insert(Curves.end(), L.begin(), L.end());
    else if (e.Distance(pe) <= kTolerance)
        Curves.insert(Curves.end(), reversed.begin(), reversed.end());
    else if (e.Distance(ps) <= kTolerance)
        Curves.insert(Curves.begin(), L.begin(), L.end());
    else if (s.Distance(ps) <= kTolerance)
        Curves.insert(Curves.begin(), reversed.begin(), reversed.end());
    else
        return false;
    UpdateClosed();
    return true;
}

bool VexlorPolyLine::Close()
{
    if (closed_)
        return true;
    if (Curves.empty())
        return false;
    // A closing segment along a single straight segment would only retrace it.
    if (Curves.size() == 1 && IsStraight(Curves.front()))
        return false;
    try {
        GCE2d_MakeSegment closing(EndOf(Curves.back()), StartOf(Curves.front()));
        // The closing segment starts at the chain's end, so AddCurve appends it and UpdateClosed
        // marks the chain closed.
        return closing.IsDone() && AddCurve(closing.Value());
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool VexlorPolyLine::Open()
{
    if (closed_) {
        // The last segment is taken as the closing one, which is where Close adds it.
        Curves.pop_back();
        closed_ = false;
    }
    return true;
}

void VexlorPolyLine::RemoveLastSegment()
{
    if (!Curves.empty())
        Curves.pop_back();
    // Any removal leaves the chain open, and so does a call on an empty chain.
    closed_ = false;
}

gp_Pnt VexlorPolyLine::GetEndPoint() const { return Curves.empty() ? gp_Pnt(0, 0, 0) : ToWorld(EndOf(Curves.back())); }

gp_Vec VexlorPolyLine::GetEndTangent() const
{
    if (Curves.empty())
        return gp_Vec(1, 0, 0);
    const Handle(Geom2d_TrimmedCurve)& last = Curves.back();
    // The first derivative is not normalised; its length follows the parametrisation, 1 for a line
    // and the radius for a circle.
    return VectorToWorld(last->DN(last->LastParameter(), 1));
}

int VexlorPolyLine::DropBrokenSegments()
{
    std::vector<Handle(Geom2d_TrimmedCurve)> kept;
    int dropped = 0;
    for (const auto& c : Curves) {
        // Each piece is compared with the last kept one, not with its dropped predecessor: for
        // pieces 0→1, 5→6 and 1→2 along X, the middle one is dropped and the third kept. A null
        // piece is dropped wherever it stands.
        if (c.IsNull() || (!kept.empty() && StartOf(c).Distance(EndOf(kept.back())) > kTolerance))
            ++dropped;
        else
            kept.push_back(c);
    }
    Curves.swap(kept);
    return dropped;
}

void VexlorPolyLine::Xmlize(XmlIO& io)
{
    VexlorPlanarCurve::Xmlize(io);
    // The file holds generic curves; on loading, pieces that are not trimmed curves become null
    // handles, which DropBrokenSegments removes.
    std::vector<Handle(Geom2d_Curve)> curves(Curves.begin(), Curves.end());
    XmlizeRequired(io, "Curves", curves);
    if (io.IsLoading()) {
        Curves.clear();
        for (const auto& c : curves)
            Curves.push_back(Handle(Geom2d_TrimmedCurve)::DownCast(c));
        // Segments that are no trimmed curves or do not chain could not be shown.
        // A file's reader tells the person once for the whole file.
        if (int dropped = DropBrokenSegments()) {
            if (ReadNotes* notes = io.Notes())
                notes->AddDroppedSegments(dropped);
            else
                qWarning("Polyline: %d segment(s) that do not chain were dropped", dropped);
        }
        // Closure is not stored in the file, so it is derived again.
        UpdateClosed();
    }
}

TopoDS_Shape VexlorPolyLine::GetWire() const
{
    if (Curves.empty())
        return {};
    // MakeWire may throw when the pieces do not chain; GetFace catches that, but this method does
    // not.
    return MakeWire(std::vector<Handle(Geom2d_Curve)>(Curves.begin(), Curves.end()));
}

TopoDS_Shape VexlorPolyLine::GetFace() const
{
    // Only a closed chain bounds a face.
    if (!closed_)
        return {};
    try {
        return MakeFace(GetWire());
    } catch (const Standard_Failure&) {
        return {};
    }
}

void VexlorPolyLine::ScaleMirror2d(double factor, bool mirror)
{
    gp_Trsf2d t;
    if (!ScaleMirror2dTransform(factor, mirror, t))
        return;
    if (mirror) {
        // Run the chain the other way so that it keeps its direction of travel in
        // the mirror image; Reversed2d keeps offset pieces on their side.
        std::vector<Handle(Geom2d_TrimmedCurve)> reversed;
        for (auto it = Curves.rbegin(); it != Curves.rend(); ++it)
            reversed.push_back(Reversed2d(*it));
        Curves.swap(reversed);
    }
    for (const auto& c : Curves)
        TransformCurve2d(c, t);
}

EntityList VexlorPolyLine::OffsetAt(double distance, bool left) const
{
    EntityList result;
    // A distance at or below tolerance gives nothing; the side comes from `left`.
    if (distance <= kTolerance || Curves.empty())
        return result;
    for (const auto& chain : PolylineOffset(Curves, closed_).Run(distance, left)) {
        auto polyline = std::make_unique<VexlorPolyLine>(Location);
        for (const auto& piece : chain)
            polyline->AddCurve(piece);  // a piece it refuses is left out
        result.push_back(std::move(polyline));
    }
    return result;
}

// The sign picks the side: -3 gives distance 3 to the right of the direction of travel.
EntityList VexlorPolyLine::Offset(double distance) const { return OffsetAt(std::abs(distance), distance > 0); }

EntityList VexlorPolyLine::OffsetToSide(double distance, const gp_Pnt& side) const
{
    std::optional<PolylineOffset::Side> nearest = PolylineOffset(Curves, closed_).NearestSide(ToPlane(side));
    // Only the side nearest `side` is used, at the magnitude of the given distance; no nearest
    // side gives an empty list.
    return nearest ? OffsetAt(std::abs(distance), nearest->left) : EntityList{};
}

EntityList VexlorPolyLine::OffsetThrough(const gp_Pnt& through) const
{
    std::optional<PolylineOffset::Side> nearest = PolylineOffset(Curves, closed_).NearestSide(ToPlane(through));
    // The distance is the one from `through` to its nearest side, so the offset passes through
    // that point.
    return nearest ? OffsetAt(nearest->distance, nearest->left) : EntityList{};
}
