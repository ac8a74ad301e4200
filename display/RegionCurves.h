#pragma once
// What a view's regenerator may know and do of the drawing's curves: which
// curves are where (the batches, each curve's look and region), and moving
// curves to a region. Nothing of stages, frames or the context. GUI thread.
#include <functional>

#include <gp_XYZ.hxx>

#include "display/CurveBatch.h"
#include "display/CurveSampling.h"
#include "display/ViewProjection.h"

// A batch to read, not to change: kept alive while held, and TableIndex() < 0
// once the store has forgotten it.
class ReadOnlyBatch {
public:
    explicit ReadOnlyBatch(const CurveBatch& batch) : batch_(&batch), alive_(&batch) {}
    const CurveBatch* get() const { return batch_; }
    const CurveBatch* operator->() const { return batch_; }
    const CurveBatch& operator*() const { return *batch_; }

private:
    const CurveBatch* batch_;
    Handle(Standard_Transient) alive_;
};

class RegionCurves {
public:
    virtual ~RegionCurves() = default;

    // Each batch with curves, in a fixed order.
    virtual void ForEachBatch(const std::function<void(const ReadOnlyBatch&)>& visit) const = 0;
    // The look and region of a curve shown in a batch; false when it is in none.
    virtual bool WhereIs(int id, CurveLook& look, int& region) const = 0;
    // Draws the curve with `curve`'s points in a batch of the look in the region
    // (0: the drawing's own coarse sampling). True when that batch is now full.
    virtual bool MoveTo(int id, const CurveLook& look, const SampledCurve& curve, int region) = 0;

    // A new region of curves sampled for the view, drawn from its middle.
    virtual int NewRegion(const ViewProjection& view) = 0;
    // The view a region's curves are sampled for; null for region 0 or one forgotten.
    virtual const ViewProjection* ProjectionOf(int region) const = 0;
    // Forgets the region when no curve is in it; false then.
    virtual bool KeepRegionIfUsed(int region) = 0;

    // Points of the batches changed since the changes were last committed: what committing them costs.
    virtual size_t ChangedPoints() const = 0;
    // The coarse curves' points are offsets from this.
    virtual const gp_XYZ& CoarseOrigin() const = 0;
    // The drawing's layers draw from near what the view shows; true when they moved.
    virtual bool DrawLayersNear(const ViewProjection& view) = 0;
};
