#pragma once
// The offset of a polyline: the curve at a constant distance on one side, with
// every part that comes closer to the polyline than that distance cut away, as
// connected chains of 2-D pieces in the polyline's plane.
//
// Each segment is offset, consecutive offsets are joined (trimmed, extended or
// bridged), the other side is offset too so that crossings can be found, the
// result is split at all crossings, pieces that are too close are removed and
// the rest is chained. Each search for crossings, nearby segments or touching
// ends asks a spatial index, so the work grows as n log n with the segment
// count rather than with its square. The working curves are copies; the source
// is never changed. Kernel failures on the offset's own side (a tangent-arc
// bridge that cannot be built) reach the caller; on the other side they only
// mean that there are no crossings with it.
#include <optional>
#include <vector>

#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Pnt2d.hxx>

class PolylineOffset {
public:
    using Piece = Handle(Geom2d_TrimmedCurve);
    using Pieces = std::vector<Piece>;

    // Parameter classes (used as bits).
    enum { kWithin = 1, kAfterEnd = 2, kBeforeStart = 4 };

    PolylineOffset(const Pieces& segments, bool closed) : segments_(segments), closed_(closed) {}

    // The offset at distance d (> 0) on the left of the direction of travel
    // (left) or on the right, as chains of pieces in joining order.
    std::vector<Pieces> Run(double d, bool left) const;

    struct Side {
        double distance;
        bool left;
    };
    // The side of q with respect to the nearest segment that has an orthogonal
    // projection of q; nothing when no segment has one or q lies on the polyline.
    std::optional<Side> NearestSide(const gp_Pnt2d& q) const;

    // The steps, exposed for testing.
    Piece OffsetSegment(const Piece& segment, double d, bool left) const;  // null when it vanishes
    // Joins the offsets of consecutive segments: may retrim either (or set it
    // null when it is dropped) and may give a connector to insert between them.
    void JoinOffsets(Piece& previous, Piece& next, Piece& connector) const;
    Pieces RawOffset(double d, bool left) const;
    Pieces CullOffset(const Pieces& offset, const Pieces& otherSide) const;
    Pieces TrimToDistance(const Pieces& pieces, double d) const;
    static std::vector<Pieces> BuildChains(const Pieces& pieces);

    static int ClassifyParameter(double u, const Piece& curve);
    static bool IsNearEnd(double u, double first, double last);
    static std::vector<gp_Pnt2d> CurveCurvePoints(const Handle(Geom2d_Curve)& a, const Handle(Geom2d_Curve)& b);
    static Pieces SplitAtPoints(const Piece& curve, const std::vector<gp_Pnt2d>& points);

private:
    Pieces segments_;
    bool closed_;
};
