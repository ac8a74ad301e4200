#pragma once
// What the batched display draws of a curve entity: its look (layer, colour, line
// style, infinite or not) and its shape as world polylines. Plain data taken from
// the entity; no display object is made here. Any thread.
#include <Aspect_TypeOfLine.hxx>
#include <Quantity_Color.hxx>
#include <gp_Pnt.hxx>

#include <tuple>
#include <vector>

class VexlorDbObject;

using Polyline = std::vector<gp_Pnt>;
using Polylines = std::vector<Polyline>;

// Entities with equal looks share a batch.
struct CurveLook {
    int layer = -1;
    Quantity_Color colour;
    Aspect_TypeOfLine lineType = Aspect_TOL_SOLID;
    bool infinite = false;  // construction lines: left out of fitting the view

    bool operator<(const CurveLook& o) const;
    bool operator==(const CurveLook& o) const;
};

struct SampledCurve {
    Polylines polylines;    // empty: nothing to draw (a degenerate curve)
    bool infinite = false;  // a construction line
    bool curved = false;    // neither a line nor a construction line: its sampling bends
};

// The coarse sampling turns the tangent at most so far between two points: about
// 32 points a full circle. The sag limit is left out so that the angle decides.
constexpr double kCoarseAngularDeflection = 0.2;
constexpr double kNoSagLimit = 1e9;

// Half the length drawn of a construction line, as the kernel draws an infinite line.
constexpr double kInfiniteHalfLength = 500000.;

// The curve as the display draws it, into `out`, whose vectors keep their memory
// from one call to the next (a million lines are sampled without allocating);
// false for an entity that is not a curve (solids and other entities keep a
// display object of their own). A kernel failure while sampling reaches the caller.
bool SampleCurve(const VexlorDbObject& entity, SampledCurve& out);

// Whether every point of the polylines is one and the same: nothing to draw.
bool IsDegenerate(const Polylines& lines);

// The look of an entity from its layer and its effective colour and line type.
CurveLook LookOf(const VexlorDbObject& entity);
