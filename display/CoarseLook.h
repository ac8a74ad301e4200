#pragma once
// How a curve's coarse sampling looks in a view: whether the view shows it,
// and whether it is drawn there within half a pixel of the true curve. Any thread.
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/CurveSampling.h"
#include "display/FloatPrecision.h"
#include "display/ViewProjection.h"

// A box of pixels, met by the view or not.
struct PixelBox {
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(const gp_XY& p)
    {
        x0 = std::min(x0, p.X());
        y0 = std::min(y0, p.Y());
        x1 = std::max(x1, p.X());
        y1 = std::max(y1, p.Y());
    }
    bool MeetsView(const ViewProjection& view) const
    {
        return x1 >= -1. && y1 >= -1. && x0 <= view.Width() + 1. && y0 <= view.Height() + 1.;
    }
};

// Looks at a curve's coarse points (given one by one, in order, a new polyline
// marked by `first`) as the view would show them.
class CoarseLook {
public:
    // How far, in pixels, a coarse curve may be drawn from the true one.
    static constexpr double kExactWithin = 0.5;

    CoarseLook(const ViewProjection& view, const gp_XYZ& origin) : view_(view), origin_(origin) {}
    void Add(const gp_XYZ& world, bool first)
    {
        const gp_XY pixel = view_.Pixel(world);
        box_.Add(pixel);
        if (!first)
            longest_ = std::max(longest_, (pixel - last_).SquareModulus());
        last_ = pixel;
        offset_ = std::max(offset_, MaxAbs(world - origin_));
    }
    void Add(const Polylines& lines)
    {
        for (const Polyline& line : lines)
            for (size_t i = 0; i < line.size(); ++i)
                Add(line[i].XYZ(), i == 0);
    }
    bool Visible() const { return box_.MeetsView(view_); }
    // Shown in the view, and not within half a pixel there.
    bool NeedsSampling(bool curved) const
    {
        if (!Visible())
            return false;
        // A coarse piece bends away from its chord by at most this share of the
        // chord: its tangent turns at most kCoarseAngularDeflection along it.
        static const double sagRatio = std::tan(kCoarseAngularDeflection / 4.) / 2.;
        if (curved && std::sqrt(longest_) * sagRatio > kExactWithin)
            return true;
        return FloatsTooCoarse(offset_, origin_, view_);
    }

private:
    const ViewProjection& view_;
    const gp_XYZ& origin_;
    PixelBox box_;
    gp_XY last_;
    double longest_ = 0.;  // squared
    double offset_ = 0.;
};
