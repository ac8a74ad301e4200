#pragma once
// Nearness searches among many 2-D curves or points. R-trees over bounding
// boxes answer "what lies near here" in logarithmic time, so work that looks
// at every piece's neighbours stays O(n log n) instead of pairwise.
// Plain values owned by their user; not shared between threads.
#include <memory>
#include <vector>

#include <Bnd_Box2d.hxx>
#include <Geom2d_Curve.hxx>
#include <gp_Pnt2d.hxx>

// A box around the curve between its first and last parameter, widened by
// margin: every point within margin of the curve lies inside.
Bnd_Box2d CurveBox(const Handle(Geom2d_Curve)& curve, double margin);

// The square box of half-size reach around p.
Bnd_Box2d BoxAround(const gp_Pnt2d& p, double reach);

// The boxes of a fixed list of items, searched by box.
class BoxIndex2d {
public:
    explicit BoxIndex2d(const std::vector<Bnd_Box2d>& boxes);
    ~BoxIndex2d();
    BoxIndex2d(const BoxIndex2d&) = delete;
    BoxIndex2d& operator=(const BoxIndex2d&) = delete;

    // The items whose boxes meet box (touching counts), in ascending order.
    std::vector<size_t> Meeting(const Bnd_Box2d& box) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

// Distinct points in the order they were added: a point no farther than the
// drawing tolerance from one already held is that point.
class PointSet2d {
public:
    PointSet2d();
    ~PointSet2d();
    PointSet2d(const PointSet2d&) = delete;
    PointSet2d& operator=(const PointSet2d&) = delete;

    // Adds p unless it is already held; whether it was added.
    bool Add(const gp_Pnt2d& p);
    const std::vector<gp_Pnt2d>& Points() const { return points_; }
    bool Empty() const { return points_.empty(); }

    // The points inside box, in the order they were added.
    std::vector<gp_Pnt2d> Inside(const Bnd_Box2d& box) const;

private:
    std::vector<size_t> IndicesInside(const Bnd_Box2d& box) const;

    struct Tree;
    std::unique_ptr<Tree> tree_;
    std::vector<gp_Pnt2d> points_;
};
