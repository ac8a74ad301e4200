#pragma once
// How precisely the renderer's floats draw a point near a view. Any thread.
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>

#include "display/ViewProjection.h"

// What a float keeps of a number relative to it, twice: the point's offset and
// the camera's, both from the origin the renderer draws from.
constexpr double kFloatPrecision = 1.2e-7;

inline double MaxAbs(const gp_XYZ& v) { return std::max({std::abs(v.X()), std::abs(v.Y()), std::abs(v.Z())}); }

// Whether floats `offset` from `origin` are drawn more than a quarter pixel off in the view.
inline bool FloatsTooCoarse(double offset, const gp_XYZ& origin, const ViewProjection& view)
{
    return (offset + MaxAbs(view.Centre() - origin)) * kFloatPrecision > 0.25 * view.PixelSize();
}
