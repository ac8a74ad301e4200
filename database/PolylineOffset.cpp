#include "database/PolylineOffset.h"

#include <algorithm>
#include <cmath>

#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <GeomLib_Tool.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax22d.hxx>

#include "database/Curve2dCopy.h"
#include "database/CurveIntersections.h"
#include "database/NearIndex2d.h"
#include "support/Tolerance.h"

namespace {
constexpr double kSegmentUpper = 1.0000001;
constexpr double kFar = 1e300;

using Piece = PolylineOffset::Piece;
using Pieces = PolylineOffset::Pieces;

gp_Pnt2d StartOf(const Handle(Geom2d_Curve)& c) { return c->Value(c->FirstParameter()); }
gp_Pnt2d EndOf(const Handle(Geom2d_Curve)& c) { return c->Value(c->LastParameter()); }

bool IsStraight(const Piece& c) { return c->BasisCurve()->IsKind(STANDARD_TYPE(Geom2d_Line)); }

Piece MakeSegment(const gp_Pnt2d& a, const gp_Pnt2d& b) { return GCE2d_MakeSegment(a, b).Value(); }

double Cross(const gp_Vec2d& a, const gp_Vec2d& b) { return a.X() * b.Y() - a.Y() * b.X(); }

// A bridge leaving `from` along `tangent` and reaching `to`: the tangent arc,
// or a straight segment when `to` lies ahead on the tangent line, where no arc
// can be tangent (two collinear offsets whose arc between them vanished).
Piece Bridge(const gp_Pnt2d& from, const gp_Vec2d& tangent, const gp_Pnt2d& to)
{
    const gp_Vec2d chord(from, to);
    const double length = tangent.Magnitude();
    const bool onTheLine = length > 0 && std::abs(Cross(tangent, chord)) / length <= kTolerance;
    if (onTheLine && chord.Dot(tangent) / length > kTolerance)
        return MakeSegment(from, to);
    return MakeTangentArc(from, tangent, to);
}

// The piece of c's basis from u1 to u2 in its sense; null when the two coincide.
Piece Retrimmed(const Piece& c, double u1, double u2)
{
    if (std::abs(u2 - u1) <= kTolerance)
        return nullptr;
    return new Geom2d_TrimmedCurve(c->BasisCurve(), u1, u2);
}

bool ParameterOn(const Handle(Geom2d_Curve)& c, const gp_Pnt2d& p, double& u)
{
    return GeomLib_Tool::Parameter(c, p, kTolerance, u);
}

void AddUnique(std::vector<gp_Pnt2d>& list, const gp_Pnt2d& p)
{
    for (const gp_Pnt2d& q : list)
        if (q.Distance(p) <= kTolerance)
            return;
    list.push_back(p);
}

int ClassOfSegmentParameter(double t)
{
    if (t < -kTolerance)
        return PolylineOffset::kBeforeStart;
    if (t > kSegmentUpper)
        return PolylineOffset::kAfterEnd;
    return PolylineOffset::kWithin;
}

// Cuts the curve at the sorted parameters, skipping those near an end of the
// remaining piece.
Pieces SplitAtParameters(const Piece& curve, std::vector<double> params)
{
    std::sort(params.begin(), params.end());
    Pieces pieces;
    double f = curve->FirstParameter();
    const double l = curve->LastParameter();
    for (double u : params) {
        if (u <= f || u >= l || PolylineOffset::IsNearEnd(u, f, l))
            continue;
        pieces.push_back(new Geom2d_TrimmedCurve(curve->BasisCurve(), f, u, Standard_True, Standard_False));
        f = u;
    }
    if (pieces.empty())
        pieces.push_back(curve);
    else
        pieces.push_back(new Geom2d_TrimmedCurve(curve->BasisCurve(), f, l, Standard_True, Standard_False));
    return pieces;
}
// The cuts at the distance circles exist only to drop what comes too close.
// Neighbouring parts of one piece that both stayed are one curve again: a
// circle that merely touches a piece (at a join of an arc and its tangent
// segment) is found cutting it a few 1e-4 beside the touching point, which
// would otherwise leave slivers of that length in the result.
Pieces RejoinNeighbours(const Pieces& pieces, const std::vector<size_t>& origin)
{
    Pieces joined;
    std::vector<size_t> joinedOrigin;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        // Pieces of one origin share its basis curve (each holds its own copy).
        if (!joined.empty() && joinedOrigin.back() == origin[i] &&
            std::abs(joined.back()->LastParameter() - p->FirstParameter()) <= kTolerance) {
            joined.back() = new Geom2d_TrimmedCurve(p->BasisCurve(), joined.back()->FirstParameter(),
                                                    p->LastParameter(), Standard_True, Standard_False);
            continue;
        }
        joined.push_back(p);
        joinedOrigin.push_back(origin[i]);
    }
    return joined;
}

double DistanceToPiece(const gp_Pnt2d& q, const Piece& piece)
{
    const gp_Pnt2d a = StartOf(piece), b = EndOf(piece);
    double nearest = std::min(q.Distance(a), q.Distance(b));
    if (IsStraight(piece)) {
        const gp_Vec2d ab(a, b), aq(a, q);
        if (ab.SquareMagnitude() == 0)
            return nearest;
        const double t = ab.Dot(aq) / ab.SquareMagnitude();
        if (t > 0 && t < 1)
            nearest = std::min(nearest, std::abs(Cross(ab, aq)) / ab.Magnitude());
        return nearest;
    }
    Geom2dAPI_ProjectPointOnCurve projection(q, piece, piece->FirstParameter(), piece->LastParameter());
    if (projection.NbPoints() > 0)
        nearest = std::min(nearest, projection.LowerDistance());
    return nearest;
}

// The distance between two straight pieces, zero where they cross.
double SegmentDistance(const Piece& a, const Piece& b)
{
    const gp_Pnt2d a1 = StartOf(a), a2 = EndOf(a), b1 = StartOf(b), b2 = EndOf(b);
    const gp_Vec2d e(a1, a2), f(b1, b2);
    const double s1 = Cross(e, gp_Vec2d(a1, b1)), s2 = Cross(e, gp_Vec2d(a1, b2));
    const double t1 = Cross(f, gp_Vec2d(b1, a1)), t2 = Cross(f, gp_Vec2d(b1, a2));
    if (((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0)) && ((t1 < 0 && t2 > 0) || (t1 > 0 && t2 < 0)))
        return 0;
    return std::min({DistanceToPiece(b1, a), DistanceToPiece(b2, a), DistanceToPiece(a1, b), DistanceToPiece(a2, b)});
}

// Boxes widened enough that curves whose boxes do not meet cannot cross or
// touch within the tolerance.
constexpr double kBoxMargin = 10 * kTolerance;

// Whether the kernel's intersection of a and b can find anything: straight
// pieces farther apart than the margin cannot meet, and asking costs more
// than the rest of the offset of a straight piece.
bool MayMeet(const Piece& a, const Piece& b)
{
    return !IsStraight(a) || !IsStraight(b) || SegmentDistance(a, b) <= kBoxMargin;
}

// Where two pieces cross or touch at single points; where they run along each
// other they only touch, so overlaps give nothing.
std::vector<gp_Pnt2d> CrossingPoints(const Piece& a, const Piece& b)
{
    std::vector<gp_Pnt2d> points;
    if (IsStraight(a) && IsStraight(b)) {
        const gp_Pnt2d a1 = StartOf(a), b1 = StartOf(b);
        const gp_Vec2d e(a1, EndOf(a)), f(b1, EndOf(b)), w(a1, b1);
        const double det = Cross(e, f);
        if (std::abs(det) < kTolerance * e.Magnitude() * f.Magnitude())
            return points;  // parallel
        const double t = Cross(w, f) / det, s = Cross(w, e) / det;
        const double slackA = kTolerance / e.Magnitude(), slackB = kTolerance / f.Magnitude();
        if (t >= -slackA && t <= 1 + slackA && s >= -slackB && s <= 1 + slackB)
            points.push_back(a1.Translated(e * t));
        return points;
    }
    Geom2dAPI_InterCurveCurve inter(a, b, kTolerance);
    for (int i = 1; i <= inter.NbPoints(); ++i)
        points.push_back(inter.Point(i));
    return points;
}

std::vector<Bnd_Box2d> BoxesOf(const Pieces& pieces)
{
    std::vector<Bnd_Box2d> boxes;
    boxes.reserve(pieces.size());
    for (const Piece& p : pieces)
        boxes.push_back(CurveBox(p, kBoxMargin));
    return boxes;
}

// Item 2i is the start of piece i, 2i + 1 its end.
std::vector<Bnd_Box2d> EndBoxesOf(const Pieces& pieces)
{
    std::vector<Bnd_Box2d> boxes;
    boxes.reserve(2 * pieces.size());
    for (const Piece& p : pieces) {
        boxes.push_back(BoxAround(StartOf(p), 0));
        boxes.push_back(BoxAround(EndOf(p), 0));
    }
    return boxes;
}

// Removes, round by round, the pieces left dangling where dropped pieces
// were: a point of the round that is the end of exactly one piece takes that
// piece away, and its ends are the next round's points. Which pieces stay.
std::vector<bool> PruneDangling(const Pieces& pieces, std::vector<gp_Pnt2d> points)
{
    const BoxIndex2d ends(EndBoxesOf(pieces));
    std::vector<bool> alive(pieces.size(), true), removing(pieces.size(), false);
    while (!points.empty()) {
        PointSet2d next;
        std::vector<size_t> removed;
        for (const gp_Pnt2d& r : points) {
            int count = 0;
            size_t owner = 0;
            for (size_t e : ends.Meeting(BoxAround(r, kTolerance))) {
                const size_t i = e / 2;
                const gp_Pnt2d end = e % 2 == 0 ? StartOf(pieces[i]) : EndOf(pieces[i]);
                if (alive[i] && end.Distance(r) <= kTolerance) {
                    ++count;
                    owner = i;  // ends come in ascending order: the last piece met
                }
            }
            if (count == 1 && !removing[owner]) {
                removing[owner] = true;
                removed.push_back(owner);
                next.Add(StartOf(pieces[owner]));
                next.Add(EndOf(pieces[owner]));
            }
        }
        if (removed.empty())
            break;
        for (size_t i : removed)
            alive[i] = false;
        points = next.Points();
    }
    return alive;
}
}  // namespace

std::optional<PolylineOffset::Side> PolylineOffset::NearestSide(const gp_Pnt2d& q) const
{
    double best = kFar;
    std::optional<Side> side;
    for (const Piece& s : segments_) {
        Geom2dAPI_ProjectPointOnCurve projection(q, s, s->FirstParameter(), s->LastParameter());
        if (projection.NbPoints() == 0)
            continue;
        const double delta = projection.LowerDistance();
        if (delta >= best)
            continue;
        best = delta;
        if (delta <= kTolerance)
            return std::nullopt;  // on the polyline
        gp_Pnt2d c;
        gp_Vec2d v;
        s->D1(projection.LowerDistanceParameter(), c, v);
        side = Side{delta, Cross(v, gp_Vec2d(c, q)) > 0};
    }
    return side;
}

Piece PolylineOffset::OffsetSegment(const Piece& segment, double d, bool left) const
{
    Piece c = Copy2d(segment);
    if (d <= kTolerance)
        return c;
    const Handle(Geom2d_Curve) basis = c->BasisCurve();
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        const gp_Pnt2d a = StartOf(c), b = EndOf(c);
        const gp_Dir2d v(gp_Vec2d(a, b));
        const gp_Vec2d n = left ? gp_Vec2d(-v.Y(), v.X()) : gp_Vec2d(v.Y(), -v.X());
        return MakeSegment(a.Translated(n * d), b.Translated(n * d));
    }
    if (auto offset = Handle(Geom2d_OffsetCurve)::DownCast(basis)) {
        // The kernel's positive offset lies to the right of the direction.
        offset->SetOffsetValue(left ? offset->Offset() - d : offset->Offset() + d);
        return c;
    }
    if (auto circle = Handle(Geom2d_Circle)::DownCast(basis)) {
        gp_Pnt2d p;
        gp_Vec2d v1, v2;
        c->D2(c->FirstParameter(), p, v1, v2);
        double r = d;
        if (Cross(v1, v2) < 0)
            r = -r;  // clockwise: left is outside
        if (left)
            r = -r;
        if (circle->Radius() + r <= kTolerance)
            return nullptr;
        circle->SetRadius(circle->Radius() + r);
        return c;
    }
    return c;
}

void PolylineOffset::JoinOffsets(Piece& p, Piece& n, Piece& connector) const
{
    connector.Nullify();
    if (EndOf(p).Distance(StartOf(n)) < kTolerance)
        return;
    if (IsStraight(p) && IsStraight(n)) {
        const gp_Pnt2d a1 = StartOf(p), a2 = EndOf(p), b1 = StartOf(n), b2 = EndOf(n);
        const gp_Vec2d e(a1, a2), f(b1, b2);
        const double det = Cross(e, f);
        if (std::abs(det) < kTolerance) {
            double u;
            if (ParameterOn(p, b2, u)) {
                // Running straight back over itself: keep the outer offset only.
                p = Retrimmed(p, p->FirstParameter(), u);
                n.Nullify();
            } else {
                connector = Bridge(a2, e, b1);  // a half-turn cap, or straight on along the line
            }
            return;
        }
        const gp_Vec2d w(a1, b1);
        const double t = Cross(w, f) / det, s = Cross(w, e) / det;
        const int ct = ClassOfSegmentParameter(t), cs = ClassOfSegmentParameter(s);
        const gp_Pnt2d x((a1.XY() + e.XY() * t + b1.XY() + f.XY() * s) / 2);
        if ((ct == kWithin && cs == kWithin) || (ct == kAfterEnd && (cs == kAfterEnd || cs == kBeforeStart))) {
            p = a1.Distance(x) <= kTolerance ? nullptr : MakeSegment(a1, x);
            n = x.Distance(b2) <= kTolerance ? nullptr : MakeSegment(x, b2);
        } else {
            connector = MakeSegment(a2, b1);
        }
        return;
    }

    // General join: where the untrimmed curves meet, nearest to p's end.
    const gp_Pnt2d pe = EndOf(p);
    std::optional<gp_Pnt2d> x;
    if (p->BasisCurve() != n->BasisCurve()) {
        double best = kFar;
        for (const gp_Pnt2d& c : CurveCurvePoints(p->BasisCurve(), n->BasisCurve()))
            if (c.Distance(pe) < best) {
                best = c.Distance(pe);
                x = c;
            }
    }
    double u = 0, v = 0;
    if (x && ParameterOn(p->BasisCurve(), *x, u) && ParameterOn(n->BasisCurve(), *x, v)) {
        const int cu = ClassifyParameter(u, p), cv = ClassifyParameter(v, n);
        if (!(cu == cv && (cu == kAfterEnd || cu == kBeforeStart))) {
            if ((cu == kWithin && cv == kWithin) || cu == kAfterEnd) {
                const double pf = p->FirstParameter(), nl = n->LastParameter();
                p = std::abs(u - pf) <= kTolerance ? nullptr : Piece(new Geom2d_TrimmedCurve(p->BasisCurve(), pf, u));
                n = std::abs(v - nl) <= kTolerance ? nullptr : Piece(new Geom2d_TrimmedCurve(n->BasisCurve(), v, nl));
            } else {
                connector = MakeSegment(pe, StartOf(n));
            }
            return;
        }
    }
    connector = Bridge(pe, p->DN(p->LastParameter(), 1), StartOf(n));
}

int PolylineOffset::ClassifyParameter(double u, const Piece& c)
{
    double f = c->FirstParameter(), l = c->LastParameter();
    const Handle(Geom2d_Curve) basis = c->BasisCurve();
    if (basis->IsPeriodic()) {
        const double T = basis->Period();
        while (f < 0)
            f += T;
        f = std::fmod(f, T);
        l = std::fmod(l, T);
        while (l < f)
            l += T;
        u = std::fmod(u, T);
        while (u < f)
            u += T;
        if (u < l + kTolerance)
            return kWithin;
        return u - l > T + (f - u) ? kBeforeStart : kAfterEnd;
    }
    if (f >= l)
        std::swap(f, l);
    if (u < f - kTolerance)
        return kBeforeStart;
    if (u > l + kTolerance)
        return kAfterEnd;
    return kWithin;
}

bool PolylineOffset::IsNearEnd(double u, double first, double last)
{
    const double margin = std::abs(last - first) / 10000;
    return std::abs(u - first) <= margin || std::abs(u - last) <= margin;
}

std::vector<gp_Pnt2d> PolylineOffset::CurveCurvePoints(const Handle(Geom2d_Curve)& a, const Handle(Geom2d_Curve)& b)
{
    std::vector<gp_Pnt2d> points;
    Geom2dAPI_InterCurveCurve inter(a, b, kTolerance);
    for (int i = 1; i <= inter.NbPoints(); ++i)
        points.push_back(inter.Point(i));
    for (int i = 1; i <= inter.NbSegments(); ++i) {
        try {
            Handle(Geom2d_Curve) c1, c2;
            inter.Segment(i, c1, c2);
            gp_XY sum = StartOf(c1).XY() + EndOf(c1).XY() + StartOf(c2).XY() + EndOf(c2).XY();
            points.push_back(gp_Pnt2d(sum / 4));
        } catch (const Standard_Failure&) {
            // an overlap the kernel cannot hand out: skip it
        }
    }
    return points;
}

Pieces PolylineOffset::SplitAtPoints(const Piece& curve, const std::vector<gp_Pnt2d>& points)
{
    std::vector<double> params;
    for (const gp_Pnt2d& p : points) {
        double u;
        if (ParameterOn(curve, p, u))
            params.push_back(u);
    }
    return SplitAtParameters(curve, params);
}

Pieces PolylineOffset::RawOffset(double d, bool left) const
{
    Pieces L;
    for (const Piece& s : segments_) {
        Piece o = OffsetSegment(s, d, left);
        if (o.IsNull())
            continue;
        if (L.empty()) {
            L.push_back(o);
            continue;
        }
        Piece connector;
        JoinOffsets(L.back(), o, connector);
        if (L.back().IsNull())
            L.pop_back();
        if (!connector.IsNull())
            L.push_back(connector);
        if (!o.IsNull())
            L.push_back(o);
    }
    if (closed_ && L.size() >= 2) {
        Piece last = L.back(), first = L.front(), connector;
        JoinOffsets(last, first, connector);
        L.back() = last;
        L.front() = first;
        if (!connector.IsNull())
            L.push_back(connector);
        L.erase(std::remove_if(L.begin(), L.end(), [](const Piece& c) { return c.IsNull(); }), L.end());
    }
    return L;
}

Pieces PolylineOffset::CullOffset(const Pieces& A, const Pieces& B) const
{
    const std::vector<Bnd_Box2d> boxesA = BoxesOf(A);
    const BoxIndex2d indexA(boxesA), indexB(BoxesOf(B));
    PointSet2d P;
    for (size_t i = 0; i < A.size(); ++i) {
        for (size_t j : indexB.Meeting(boxesA[i]))
            if (MayMeet(A[i], B[j]))
                for (const gp_Pnt2d& p : CurveCurvePoints(A[i], B[j]))
                    P.Add(p);
        for (size_t j : indexA.Meeting(boxesA[i]))
            if (j > i && MayMeet(A[i], A[j]))
                for (const gp_Pnt2d& p : CurveCurvePoints(A[i], A[j]))
                    P.Add(p);
    }
    if (P.Empty())
        return A;
    const BoxIndex2d source(BoxesOf(segments_));
    Pieces kept;
    for (size_t i = 0; i < A.size(); ++i)
        for (const Piece& piece : SplitAtPoints(A[i], P.Inside(boxesA[i]))) {
            std::vector<gp_Pnt2d> touches;
            for (size_t s : source.Meeting(CurveBox(piece, kBoxMargin)))
                if (MayMeet(piece, segments_[s]))
                    for (const gp_Pnt2d& p : CurveCurvePoints(piece, segments_[s]))
                        AddUnique(touches, p);
            bool touchesSource = false;
            for (const gp_Pnt2d& p : touches) {
                double u;
                touchesSource = touchesSource || ParameterOn(piece, p, u);
            }
            if (!touchesSource)
                kept.push_back(piece);
        }
    return kept;
}

Pieces PolylineOffset::TrimToDistance(const Pieces& pieces, double d) const
{
    const double reach = d + kTolerance;
    const BoxIndex2d source(BoxesOf(segments_));
    std::vector<std::vector<gp_Pnt2d>> candidates(pieces.size());
    // The band within d of a segment is edged by the circles around its ends
    // and by its own offsets on both sides. A piece crossing those offsets
    // is cut there too: the joins may have trimmed them, or an arc's offset
    // towards its centre vanished, so such a crossing is often none with
    // another piece, and a piece could pass through the band with both ends
    // and its middle farther than d from every candidate point.
    std::vector<std::vector<gp_Pnt2d>> bandCrossings(pieces.size());
    std::vector<std::optional<Pieces>> bandEdges(segments_.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const gp_Pnt2d ends[2] = {StartOf(pieces[i]), EndOf(pieces[i])};
        Bnd_Box2d near = BoxAround(ends[0], reach + kBoxMargin);
        near.Add(BoxAround(ends[1], reach + kBoxMargin));
        for (size_t j : source.Meeting(near)) {
            const Piece& s = segments_[j];
            for (const gp_Pnt2d& e : ends) {
                Geom2dAPI_ProjectPointOnCurve projection(e, s, s->FirstParameter(), s->LastParameter());
                for (int k = 1; k <= projection.NbPoints(); ++k)
                    if (projection.Point(k).Distance(e) <= reach)
                        AddUnique(candidates[i], projection.Point(k));
            }
            for (const gp_Pnt2d& v : {StartOf(s), EndOf(s)})
                if (v.Distance(ends[0]) <= reach || v.Distance(ends[1]) <= reach)
                    AddUnique(candidates[i], v);
        }
        // A vertex can come closer than d to a piece's middle while both its
        // ends stay farther: a straight piece passing over a corner. One that
        // merely touches (the vertex of a mitred corner and the extended
        // offsets) cuts nothing.
        const Bnd_Box2d around = CurveBox(pieces[i], d);
        for (size_t j : source.Meeting(around)) {
            for (const gp_Pnt2d& v : {StartOf(segments_[j]), EndOf(segments_[j])})
                if (!around.IsOut(v) && DistanceToPiece(v, pieces[i]) < d - kBoxMargin)
                    AddUnique(candidates[i], v);
            if (!bandEdges[j])
                bandEdges[j] = Pieces{OffsetSegment(segments_[j], d, true), OffsetSegment(segments_[j], d, false)};
            for (const Piece& edge : *bandEdges[j])
                if (!edge.IsNull())
                    for (const gp_Pnt2d& x : CrossingPoints(pieces[i], edge))
                        AddUnique(bandCrossings[i], x);
        }
    }

    Pieces split;
    std::vector<size_t> origin;  // the piece each split piece came from
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const gp_Pnt2d ps = StartOf(piece), pe = EndOf(piece);
        std::vector<double> params;
        auto splitAt = [&](const gp_Pnt2d& x) {
            double u;
            if (x.Distance(ps) > kTolerance && x.Distance(pe) > kTolerance && ParameterOn(piece, x, u)) {
                bool known = false;
                for (double w : params)
                    known = known || std::abs(w - u) <= kTolerance;
                if (!known)
                    params.push_back(u);
            }
        };
        for (const gp_Pnt2d& c : candidates[i]) {
            Handle(Geom2d_Circle) circle = new Geom2d_Circle(gp_Ax22d(c, gp_Dir2d(1, 0)), d);
            for (const gp_Pnt2d& x : CurveCurvePoints(piece, circle))
                splitAt(x);
        }
        for (const gp_Pnt2d& x : bandCrossings[i])
            splitAt(x);
        for (const Piece& p : SplitAtParameters(piece, params)) {
            split.push_back(p);
            origin.push_back(i);
        }
    }

    // Drop the pieces that come closer than d to the polyline somewhere. Cut
    // at every edge of every band, a piece lies wholly inside or outside each
    // (but for slivers at its ends), so the distance at its ends and middle
    // tells.
    const double inside = d - kTolerance;
    auto tooClose = [&](const gp_Pnt2d& q) {
        for (size_t j : source.Meeting(BoxAround(q, inside)))
            if (DistanceToPiece(q, segments_[j]) < inside)
                return true;
        return false;
    };
    Pieces kept;
    std::vector<size_t> keptOrigin;
    PointSet2d dropped;
    for (size_t k = 0; k < split.size(); ++k) {
        const Piece& p = split[k];
        const gp_Pnt2d ms = StartOf(p), me = EndOf(p), mm = p->Value((p->FirstParameter() + p->LastParameter()) / 2);
        if (tooClose(ms) || tooClose(me) || tooClose(mm)) {
            dropped.Add(ms);
            dropped.Add(me);
        } else {
            kept.push_back(p);
            keptOrigin.push_back(origin[k]);
        }
    }
    const std::vector<bool> alive = PruneDangling(kept, dropped.Points());
    Pieces rest;
    std::vector<size_t> restOrigin;
    for (size_t i = 0; i < kept.size(); ++i)
        if (alive[i]) {
            rest.push_back(kept[i]);
            restOrigin.push_back(keptOrigin[i]);
        }
    return RejoinNeighbours(rest, restOrigin);
}

std::vector<Pieces> PolylineOffset::BuildChains(const Pieces& pieces)
{
    const BoxIndex2d ends(EndBoxesOf(pieces));
    std::vector<Pieces> chains;
    std::vector<bool> used(pieces.size(), false);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        Pieces chain{pieces[i]};
        gp_Pnt2d a = StartOf(pieces[i]), b = EndOf(pieces[i]);
        // Scans in index order for an unused piece with an end at a free end
        // (a first), attaching each as it is found; a scan that attached any
        // is followed by another from the start, until the chain closes.
        size_t from = 0;  // where the scan goes on
        bool addedInScan = false;
        while (a.Distance(b) > kTolerance) {
            std::optional<size_t> next;
            for (const gp_Pnt2d& freeEnd : {a, b})
                for (size_t e : ends.Meeting(BoxAround(freeEnd, kTolerance))) {
                    const size_t j = e / 2;
                    if (!used[j] && j >= from && (!next || j < *next) &&
                        (StartOf(pieces[j]).Distance(freeEnd) <= kTolerance ||
                         EndOf(pieces[j]).Distance(freeEnd) <= kTolerance))
                        next = j;
                }
            if (!next) {
                if (!addedInScan)
                    break;
                addedInScan = false;
                from = 0;
                continue;
            }
            const size_t j = *next;
            const gp_Pnt2d s = StartOf(pieces[j]), e = EndOf(pieces[j]);
            gp_Pnt2d& freeEnd = s.Distance(a) <= kTolerance || e.Distance(a) <= kTolerance ? a : b;
            freeEnd = s.Distance(freeEnd) <= kTolerance ? e : s;
            used[j] = true;
            chain.push_back(pieces[j]);
            from = j + 1;
            addedInScan = true;
        }
        chains.push_back(chain);
    }
    return chains;
}

std::vector<Pieces> PolylineOffset::Run(double d, bool left) const
{
    const Pieces A = RawOffset(d, left);
    if (A.empty())
        return {};
    // The other side only serves to find where A crosses it: when its joins
    // cannot be built, A is kept and has no crossings with it.
    std::optional<Pieces> B;
    try {
        B = RawOffset(d, !left);
    } catch (const Standard_Failure&) {
    }
    if (B && B->empty())
        return {};
    return BuildChains(TrimToDistance(CullOffset(A, B.value_or(Pieces())), d));
}
