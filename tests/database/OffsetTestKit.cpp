/*
 * Implements the OffsetShape helpers and the distance checks for offset results. Build walks the
 * steps from the origin, adding each one to a VexlorPolyLine and closing the shape back to the
 * origin when asked. Text prints the steps so that a failing case can be written back as a
 * fixture. DistanceToPolyLine is the smallest DistanceToCurve over the source's pieces.
 * ExpectNotCloser samples every result piece at 65 parameters, measures each sample against the
 * source, and reports the nearest sample of any piece that comes closer than d - 1e-6.
 */
#include "OffsetTestKit.h"

#include <algorithm>
#include <sstream>

#include <ElCLib.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <gtest/gtest.h>

#include "database/VexlorPolyLine.h"

namespace {
// 2D steps lie in the world XY plane at z = 0.
gp_Pnt World(const gp_Pnt2d& p) { return gp_Pnt(p.X(), p.Y(), 0); }

std::string Text(const gp_Pnt2d& p)
{
    std::ostringstream s;
    s << "(" << p.X() << ", " << p.Y() << ")";
    return s.str();
}

// Exact for lines and arcs; the kernel's projection for other curves.
double DistanceToCurve(const Handle(Geom2d_TrimmedCurve)& c, const gp_Pnt2d& q)
{
    // The distance to the nearer end is the answer whenever the foot of the perpendicular falls
    // outside the piece.
    const gp_Pnt2d a = c->StartPoint(), b = c->EndPoint();
    const double toEnds = std::min(q.Distance(a), q.Distance(b));
    const Handle(Geom2d_Curve) basis = c->BasisCurve();
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        const gp_Vec2d ab(a, b), aq(a, q);
        // t is where q projects along ab, as a fraction of its length; a zero-length segment gives
        // 0 and so the end distance. Example: a = (0, 0), b = (10, 0), q = (5, 3) gives t = 0.5
        // and distance |10 * 3| / 10 = 3.
        const double t = ab.SquareMagnitude() > 0 ? ab.Dot(aq) / ab.SquareMagnitude() : 0;
        if (t <= 0 || t >= 1)
            return toEnds;
        return std::abs(ab.Crossed(aq)) / ab.Magnitude();
    }
    if (auto circle = Handle(Geom2d_Circle)::DownCast(basis)) {
        const gp_Circ2d circ = circle->Circ2d();
        // Every point of the circle is one radius from its centre, and no parameter can be taken
        // there.
        if (q.Distance(circ.Location()) == 0)
            return circ.Radius();
        // Shifts u by whole turns into [f, f + 2π) so it can be compared with the trimmed range;
        // past l the nearest point is an end.
        double u = ElCLib::Parameter(circ, q);
        const double f = c->FirstParameter(), l = c->LastParameter(), T = 2 * M_PI;
        while (u < f)
            u += T;
        while (u - T >= f)
            u -= T;
        if (u > l)
            return toEnds;
        return std::abs(q.Distance(circ.Location()) - circ.Radius());
    }
    // Other curves use the kernel's projection, still bounded by the end distance; when no
    // projection is found, the ends alone decide.
    Geom2dAPI_ProjectPointOnCurve projection(q, c, c->FirstParameter(), c->LastParameter());
    return projection.NbPoints() > 0 ? std::min(toEnds, projection.LowerDistance()) : toEnds;
}
}  // namespace

VexlorPolyLine OffsetShape::Build() const
{
    VexlorPolyLine p;
    gp_Pnt2d at(0, 0);
    for (const Step& s : steps) {
        bool added = false;
        switch (s.kind) {
        case kLine: added = p.AddSegment(World(at), World(s.to)); break;
        case kArc: added = p.AddArc3Points(World(at), World(s.via), World(s.to)); break;
        case kTangentArc: added = p.AddTangentArc(World(at), World(s.to)); break;
        }
        // Moves the current point after a step the polyline accepts, and also while the polyline
        // still holds no curve.
        if (added || p.GetCurveCount() == 0)
            at = s.to;
    }
    // Closes only when the end lies more than 1e-7 from the origin, so no zero-length closing
    // segment is added.
    if (closed && at.Distance(gp_Pnt2d(0, 0)) > 1e-7)
        p.AddSegment(World(at), World(gp_Pnt2d(0, 0)));
    return p;
}

std::string OffsetShape::Text() const
{
    std::ostringstream s;
    s << (closed ? "closed:" : "open:");
    for (const Step& step : steps) {
        switch (step.kind) {
        case kLine: s << " line to " << ::Text(step.to); break;
        case kArc: s << " arc through " << ::Text(step.via) << " to " << ::Text(step.to); break;
        case kTangentArc: s << " tangent arc to " << ::Text(step.to); break;
        }
        s << ",";
    }
    return s.str();
}

double DistanceToPolyLine(const VexlorPolyLine& source, const gp_Pnt2d& q)
{
    // A polyline without pieces returns this large value.
    double best = 1e300;
    for (const auto& s : source.GetSegments())
        best = std::min(best, DistanceToCurve(s, q));
    return best;
}

void ExpectNotCloser(const VexlorPolyLine& source, const EntityList& result, double d)
{
    constexpr int kSamples = 64;
    for (size_t r = 0; r < result.size(); ++r) {
        // Every result entity is taken to be a VexlorPolyLine.
        const auto& polyline = static_cast<const VexlorPolyLine&>(*result[r]);
        for (size_t k = 0; k < polyline.GetSegments().size(); ++k) {
            const auto& piece = polyline.GetSegments()[k];
            const double f = piece->FirstParameter(), l = piece->LastParameter();
            double nearest = 1e300, at = f;
            for (int i = 0; i <= kSamples; ++i) {
                // kSamples + 1 parameters, both ends of the piece included.
                const double u = f + (l - f) * i / kSamples;
                const double dist = DistanceToPolyLine(source, piece->Value(u));
                if (dist < nearest) {
                    nearest = dist;
                    at = u;
                }
            }
            // Reports the closest sample, where it lies on the piece, and the piece's ends.
            EXPECT_GE(nearest, d - 1e-6) << "result " << r << ", piece " << k << " from "
                                          << Text(piece->StartPoint()) << " to " << Text(piece->EndPoint())
                                          << " comes to " << nearest << " at " << Text(piece->Value(at));
        }
    }
}
