// Random polylines of segments and arcs, open and closed, many of them
// doubling back close to themselves, offset to both sides: no point of any
// result may come closer to the source than the offset distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <Standard_Failure.hxx>

#include "OffsetTestKit.h"
#include "database/VexlorPolyLine.h"

namespace {

// A fixed sequence of numbers, the same on every machine (the standard
// distributions are not).
class Numbers {
public:
    explicit Numbers(uint64_t seed) : state_(seed * 2654435761u + 1) {}
    double Uniform(double lo, double hi)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return lo + (hi - lo) * double(state_ >> 11) / double(uint64_t(1) << 53);
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }

private:
    uint64_t state_;
};

// Rounded to a grid of 1/100 so that a failing case reads back as a fixture.
double Grid(double v) { return std::round(v * 100) / 100; }

struct Mix {
    double lines;   // the share of lines among the steps
    double arcs;    // of three-point arcs; the rest are tangent arcs
    double closed;  // the chance that the walk returns to its start
    int steps;      // at most
    double distance;  // at most
    bool loopFirst = false;  // starts with a tight loop
};

// A random walk of lines, three-point arcs and tangent arcs. Sharp turns make
// it run back beside itself; a tangent arc to a point behind is a tight loop,
// which vanishes on its inner side when the distance exceeds its radius.
OffsetShape RandomShape(Numbers& n, const Mix& mix)
{
    OffsetShape shape;
    const int count = int(n.Uniform(1, mix.steps + 1));
    double heading = n.Uniform(-M_PI, M_PI);
    gp_Pnt2d at(0, 0);
    if (mix.loopFirst) {
        // Leaving along +X and ending a little behind the start: most of a circle.
        const double back = n.Uniform(0.1, 1), aside = n.Uniform(0.1, 1) * (n.Chance(0.5) ? 1 : -1);
        at = gp_Pnt2d(Grid(-back), Grid(aside));
        shape.steps.push_back({OffsetShape::kTangentArc, at, {}});
        heading = n.Uniform(-M_PI, M_PI);
    }
    for (int i = 0; i < count; ++i) {
        const double turn = n.Chance(0.4) ? n.Uniform(-M_PI, M_PI) * 0.95 : n.Uniform(-1.2, 1.2);
        heading += turn;
        const double length = n.Uniform(0.5, 4);
        const gp_Pnt2d to(Grid(at.X() + length * std::cos(heading)), Grid(at.Y() + length * std::sin(heading)));
        const double kind = n.Uniform(0, 1);
        if (kind < mix.lines) {
            shape.steps.push_back({OffsetShape::kLine, to, {}});
        } else if (kind < mix.lines + mix.arcs) {
            // Bulging by up to 1.4 half-chords either way: minor and major arcs.
            const gp_Vec2d chord(at, to);
            const gp_Vec2d normal(-chord.Y() / 2, chord.X() / 2);
            const gp_Pnt2d mid = at.Translated(chord / 2 + normal * n.Uniform(-1.4, 1.4));
            shape.steps.push_back({OffsetShape::kArc, to, gp_Pnt2d(Grid(mid.X()), Grid(mid.Y()))});
        } else {
            shape.steps.push_back({OffsetShape::kTangentArc, to, {}});
        }
        at = to;
    }
    shape.closed = count >= 2 && n.Chance(mix.closed);
    return shape;
}

// Offsets every shape of the mix to both sides at a random distance; the
// number of offsets made (a kernel failure to bridge a gap makes none).
int OffsetRandomShapes(const Mix& mix, uint64_t seeds)
{
    int offsets = 0;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        Numbers n(seed);
        const OffsetShape shape = RandomShape(n, mix);
        const VexlorPolyLine source = shape.Build();
        const double d = Grid(n.Uniform(0.1, mix.distance));
        for (double signedDistance : {d, -d}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", distance " + std::to_string(signedDistance) + ", " +
                         shape.Text());
            EntityList result;
            try {
                result = source.Offset(signedDistance);
            } catch (const Standard_Failure&) {
                continue;  // the caller reports it
            }
            ++offsets;
            ExpectNotCloser(source, result, d);
        }
    }
    return offsets;
}

TEST(PolylineOffsetProperty, RandomWalksNeverComeCloserThanTheDistance)
{
    EXPECT_GT(OffsetRandomShapes({0.5, 0.3, 0.35, 6, 2.5}, 400), 700);
}

// A tight loop followed by a few steps, mostly back to the start: the other
// steps' offsets pass through the band around the loop where its offset
// towards its centre vanished. About one offset in five hundred used to keep
// a piece across that band.
TEST(PolylineOffsetProperty, TightLoopsNeverComeCloserThanTheDistance)
{
    EXPECT_GT(OffsetRandomShapes({0.2, 0.3, 0.8, 3, 3.5, true}, 2000), 3500);
}

}  // namespace
