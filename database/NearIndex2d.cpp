/*
 * Boost R-trees hold boxes or points tagged with item indices; each query collects the matching
 * indices and sorts them. BoxIndex2d bulk-loads a fixed list, while PointSet2d inserts one point
 * at a time after a tolerance check, its vector positions being the indices stored in the tree.
 */
#include "database/NearIndex2d.h"

#include <algorithm>
#include <utility>

// Boost 1.74's geometry headers include one of its own deprecated headers.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <BndLib_Add2dCurve.hxx>

#include "support/Tolerance.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using BoxEntry = std::pair<Box, size_t>;
using PointEntry = std::pair<Point, size_t>;

// Both corners are passed as they are; every caller rules out void boxes first.
Box ToBox(const Bnd_Box2d& b)
{
    double xmin, ymin, xmax, ymax;
    b.Get(xmin, ymin, xmax, ymax);
    return Box(Point(xmin, ymin), Point(xmax, ymax));
}

// R-tree queries yield hits in tree order; sorting makes the results ascending and repeatable.
std::vector<size_t> SortedIndices(std::vector<size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    return indices;
}
}  // namespace

Bnd_Box2d CurveBox(const Handle(Geom2d_Curve)& curve, double margin)
{
    Bnd_Box2d box;
    BndLib_Add2dCurve::Add(curve, 0, box);
    box.Enlarge(margin);
    return box;
}

Bnd_Box2d BoxAround(const gp_Pnt2d& p, double reach)
{
    Bnd_Box2d box;
    // With reach 0 the box is the bare point; it still meets any box holding p, as touching
    // counts.
    box.Update(p.X() - reach, p.Y() - reach, p.X() + reach, p.Y() + reach);
    return box;
}

struct BoxIndex2d::Tree {
    bgi::rtree<BoxEntry, bgi::quadratic<16>> rtree;
};

BoxIndex2d::BoxIndex2d(const std::vector<Bnd_Box2d>& boxes) : tree_(std::make_unique<Tree>())
{
    std::vector<BoxEntry> entries;
    entries.reserve(boxes.size());
    // Void boxes are left out, so their items are never found.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!boxes[i].IsVoid())
            entries.emplace_back(ToBox(boxes[i]), i);
    tree_->rtree = bgi::rtree<BoxEntry, bgi::quadratic<16>>(entries);  // packed in one go
}

BoxIndex2d::~BoxIndex2d() = default;

std::vector<size_t> BoxIndex2d::Meeting(const Bnd_Box2d& box) const
{
    std::vector<size_t> found;
    // A void box meets nothing and never reaches ToBox.
    if (box.IsVoid())
        return found;
    tree_->rtree.query(bgi::intersects(ToBox(box)),
                       boost::make_function_output_iterator([&](const BoxEntry& e) { found.push_back(e.second); }));
    return SortedIndices(std::move(found));
}

struct PointSet2d::Tree {
    bgi::rtree<PointEntry, bgi::quadratic<16>> rtree;
};

PointSet2d::PointSet2d() : tree_(std::make_unique<Tree>()) {}

PointSet2d::~PointSet2d() = default;

bool PointSet2d::Add(const gp_Pnt2d& p)
{
    // The square box also holds corner points up to kTolerance times √2 away, so the exact
    // distance decides.
    for (size_t i : IndicesInside(BoxAround(p, kTolerance)))
        if (points_[i].Distance(p) <= kTolerance)
            return false;
    // The index is taken before push_back, so entry i always names points_[i].
    tree_->rtree.insert(PointEntry(Point(p.X(), p.Y()), points_.size()));
    points_.push_back(p);
    return true;
}

std::vector<size_t> PointSet2d::IndicesInside(const Bnd_Box2d& box) const
{
    std::vector<size_t> found;
    if (box.IsVoid())
        return found;
    tree_->rtree.query(bgi::intersects(ToBox(box)),
                       boost::make_function_output_iterator([&](const PointEntry& e) { found.push_back(e.second); }));
    return SortedIndices(std::move(found));
}

std::vector<gp_Pnt2d> PointSet2d::Inside(const Bnd_Box2d& box) const
{
    std::vector<gp_Pnt2d> inside;
    // Ascending indices are the order of adding, as Add only appends.
    for (size_t i : IndicesInside(box))
        inside.push_back(points_[i]);
    return inside;
}
