#pragma once
// Helpers of the polyline offset tests: polylines written as a short list of
// steps from the origin (so that a case found by a random search reads back as
// a fixture), the exact distance from a point to a polyline, and checks on
// offset results.
#include <string>
#include <vector>

#include <gp_Pnt2d.hxx>

#include "database/VexlorEntity.h"

class VexlorPolyLine;

struct OffsetShape {
    enum Kind { kLine, kArc, kTangentArc };
    struct Step {
        Kind kind;
        gp_Pnt2d to;
        gp_Pnt2d via;  // the arc's middle point (three-point arcs only)
    };
    std::vector<Step> steps;  // from the origin, each from where the last ended
    bool closed = false;      // returns to the origin with a line

    // The polyline in the world XY plane; a step the polyline refuses
    // (a degenerate arc) is left out and the next one starts where it would have.
    VexlorPolyLine Build() const;
    std::string Text() const;
};

// The distance from q to the polyline (segments, arcs and their ends).
double DistanceToPolyLine(const VexlorPolyLine& source, const gp_Pnt2d& q);

// No point of any piece of the result (sampled densely) lies closer to the
// source than d - 1e-6.
void ExpectNotCloser(const VexlorPolyLine& source, const EntityList& result, double d);
