#pragma once
// A curve sampled for a view: wherever it lies in the view or near it, its
// polylines stay within a fifth of a pixel of the true curve (and a straight
// line gets points where it enters and leaves that region, so that its shown
// part is reckoned near the view, not from ends far away); elsewhere it keeps
// the coarse sampling of SampleCurve, so another view sees the whole curve.
// Any thread.
#include "display/CurveSampling.h"
#include "display/ViewProjection.h"

// What the view may show without sampling again: the window and half its size
// on each side, so that a small pan shows no coarse piece.
constexpr double kViewMargin = 0.5;
// Deviation allowed between a chord and the curve, in pixels.
constexpr double kViewTolerance = 0.2;

// False for an entity that is not a curve, as SampleCurve.
bool SampleCurveForView(const VexlorDbObject& entity, const ViewProjection& view, SampledCurve& out);
