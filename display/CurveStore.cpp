/*
 * Records where each entity is drawn. A curve is drawn in a batch slot, through a Placement
 * indexed by id. Otherwise it has its own object in own_. Batches are listed by (region, look) in
 * batches_ and named by an index into batchTable_, whose freed indices are reused. Place and
 * Unplace add each batch they touch to changed_ until TakeChanged hands the set to the commit.
 * ForgetEmpty then drops the batches left empty. Regions are views' samplings, each with its
 * projection and an origin made when needed.
 */
#include "display/CurveStore.h"

#include <V3d_Viewer.hxx>

#include <algorithm>
#include <cmath>

#include "display/FloatPrecision.h"


CurveStore::CurveStore(const Handle(V3d_Viewer)& viewer, int batchSize)
    : viewer_(viewer), origin_(std::make_unique<RenderOrigin>(viewer)), batchSize_(std::max(1, batchSize))
{
}

CurveStore::~CurveStore() = default;

CurveStore::Placement* CurveStore::placementOf(int id)
{
    // Any id asked for grows placements_ to id + 1, which widens IdRange; a negative id has no
    // placement.
    if (id < 0)
        return nullptr;
    if (size_t(id) >= placements_.size())
        placements_.resize(size_t(id) + 1);
    return &placements_[size_t(id)];
}

const Handle(CurveBatch)& CurveStore::batchAt(const Placement& p) const
{
    // A reference to one static null handle serves every entity in no batch.
    static const Handle(CurveBatch) none;
    return p.batch >= 0 ? batchTable_[size_t(p.batch)] : none;
}

bool CurveStore::IsShown(int id) const
{
    if (id < 0)
        return false;
    return (size_t(id) < placements_.size() && placements_[size_t(id)].batch >= 0) || own_.count(id) != 0;
}

const Handle(CurveBatch)& CurveStore::BatchOf(int id) const
{
    static const Handle(CurveBatch) none;
    if (id < 0 || size_t(id) >= placements_.size())
        return none;
    return batchAt(placements_[size_t(id)]);
}

int CurveStore::SlotOf(int id) const
{
    return id >= 0 && size_t(id) < placements_.size() && placements_[size_t(id)].batch >= 0
               ? placements_[size_t(id)].slot
               : -1;
}

Handle(AIS_InteractiveObject) CurveStore::OwnObjectOf(int id) const
{
    const auto it = own_.find(id);
    return it == own_.end() ? Handle(AIS_InteractiveObject)() : it->second.object;
}

void CurveStore::AddOwn(int id, const Handle(AIS_InteractiveObject)& object)
{
    // When the entity already had an own object, Unplace erases it, so the new entry starts with a
    // fresh stage.
    if (IsShown(id))
        Unplace(id);
    placementOf(id);  // within IdRange, which a walk over what is shown takes
    own_[id].object = object;
}

std::vector<Handle(CurveBatch)> CurveStore::Batches() const
{
    std::vector<Handle(CurveBatch)> all;
    for (const auto& entry : batches_)
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    return all;
}

int CurveStore::BatchCount() const
{
    int count = 0;
    for (const auto& entry : batches_)
        count += int(entry.second.size());
    return count;
}

size_t CurveStore::Bytes() const
{
    size_t bytes = placements_.capacity() * sizeof(Placement) + batchTable_.capacity() * sizeof(Handle(CurveBatch));
    ForEachListed([&](const Handle(CurveBatch)& batch) { bytes += batch->Bytes(); });
    return bytes;
}

bool CurveStore::isFull(const CurveBatch& batch) const
{
    // Curves sampled for a view hold many more points a curve and move in steps
    // of a few hundred: smaller batches keep each step's recomputation short.
    return batch.LiveCount() >= (batch.Region() ? std::max(1, batchSize_ / 10) : batchSize_);
}

Handle(CurveBatch) CurveStore::openBatch(const CurveLook& look, int region)
{
    // A TableIndex below 0 means ForgetEmpty dropped the batch, so it must not take curves.
    if (!lastBatch_.IsNull() && lastBatch_->TableIndex() >= 0 && !isFull(*lastBatch_) &&
        lastBatch_->Region() == region && lastBatch_->Look() == look)
        return lastBatch_;
    std::vector<Handle(CurveBatch)>& list = batches_[{region, look}];
    for (const Handle(CurveBatch)& batch : list)
        if (!isFull(*batch))
            return lastBatch_ = batch;
    Handle(CurveBatch) batch = new CurveBatch(look, region ? &regionOrigin(region) : origin_.get(), region);
    // The last freed index is reused first; otherwise the table grows by one.
    if (freeBatchIndices_.empty()) {
        batch->SetTableIndex(int(batchTable_.size()));
        batchTable_.push_back(batch);
    } else {
        batch->SetTableIndex(freeBatchIndices_.back());
        freeBatchIndices_.pop_back();
        batchTable_[size_t(batch->TableIndex())] = batch;
    }
    list.push_back(batch);
    return lastBatch_ = batch;
}

void CurveStore::markChanged(CurveBatch* batch)
{
    // Consecutive changes to one batch skip the hash insert; this holds only while lastChanged_ is
    // in changed_, so both clearing paths reset it.
    if (batch == lastChanged_)
        return;
    changed_.insert(batch);
    lastChanged_ = batch;
}

std::vector<Handle(CurveBatch)> CurveStore::TakeChanged()
{
    std::vector<Handle(CurveBatch)> changed;
    if (changed_.empty())
        return changed;
    // Walking the listed batches gives map order, by region then look, not the order of change.
    ForEachListed([&](const Handle(CurveBatch)& batch) {
        if (changed_.count(batch.get()))
            changed.push_back(batch);
    });
    changed_.clear();
    lastChanged_ = nullptr;
    return changed;
}

size_t CurveStore::ChangedPoints() const
{
    size_t points = 0;
    // Sums every point of each changed batch, not only of the curves that changed.
    for (const CurveBatch* batch : changed_)
        points += batch->Geometry().PointCount();
    return points;
}

void CurveStore::ForgetEmpty()
{
    for (auto entry = batches_.begin(); entry != batches_.end();) {
        std::vector<Handle(CurveBatch)>& list = entry->second;
        for (const Handle(CurveBatch)& batch : list)
            if (batch->LiveCount() == 0 && batch->TableIndex() >= 0) {
                batchTable_[size_t(batch->TableIndex())].Nullify();
                freeBatchIndices_.push_back(batch->TableIndex());
                batch->SetTableIndex(-1);
                changed_.erase(batch.get());
            }
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Handle(CurveBatch)& b) { return b->LiveCount() == 0; }),
                   list.end());
        // A key goes with its last batch, keeping no key without a batch.
        entry = list.empty() ? batches_.erase(entry) : std::next(entry);
    }
    if (!lastBatch_.IsNull() && lastBatch_->TableIndex() < 0)
        lastBatch_.Nullify();
    lastChanged_ = nullptr;
}

std::vector<CurveStore::MovedSelected> CurveStore::TakeMovedSelected()
{
    std::vector<MovedSelected> moved;
    // The swap leaves movedSelected_ empty for the next round.
    moved.swap(movedSelected_);
    return moved;
}

void CurveStore::Unplace(int id)
{
    Placement* p = placementOf(id);
    if (!p)
        return;
    if (p->batch >= 0) {
        const Handle(CurveBatch)& batch = batchAt(*p);
        batch->Remove(p->slot);
        markChanged(batch.get());
        p->batch = -1;
        p->slot = -1;
        return;  // a curve in a batch has no object of its own
    }
    own_.erase(id);
}

void CurveStore::Place(int id, const CurveLook& look, const Polylines& lines, bool curved, int region)
{
    Placement* p = placementOf(id);
    // Same batch, region and look: the slot stays and only its shape changes.
    if (p->batch >= 0 && batchAt(*p)->Region() == region && batchAt(*p)->Look() == look) {
        const Handle(CurveBatch)& batch = batchAt(*p);
        batch->Replace(p->slot, lines);
        markChanged(batch.get());
        return;
    }
    // A selected curve that changes batch changes owner: the commit swaps them in the selection.
    const Handle(SelectMgr_EntityOwner) before = p->batch >= 0 ? batchAt(*p)->ExistingOwnerOf(p->slot) : nullptr;
    const bool drawn = p->batch >= 0 && batchAt(*p)->GetStage() >= DisplayStage::Shown;
    Unplace(id);
    if (!before.IsNull() && before->IsSelected())
        movedSelected_.push_back({id, before});
    // Before the first batch, which draws from it; the middle of the first
    // curve's ends, which for a construction line is its base point.
    if (!origin_->IsChosen() && !lines.empty() && !lines.front().empty())
        origin_->Choose(0.5 * (lines.front().front().XYZ() + lines.front().back().XYZ()));
    Handle(CurveBatch) batch = openBatch(look, region);
    p->slot = batch->Add(id, lines, curved);
    // Add must come first: the batch's table index is set by openBatch, and the slot comes from
    // Add.
    p->batch = batch->TableIndex();
    markChanged(batch.get());
    // A curve moved out of a shown batch into one not yet shown would be drawn nowhere; the mark
    // lets the commit show the new batch with this change.
    if (drawn && batch->GetStage() < DisplayStage::Shown)
        batch->TookDrawnCurves();
}

// ---- regions

const RenderOrigin& CurveStore::regionOrigin(int region)
{
    // Makes a Region entry for a number NewRegion never gave, with a default projection; the
    // origin sits at the projection's centre.
    std::unique_ptr<Region>& r = regions_[region];
    if (!r)
        r = std::make_unique<Region>();
    if (!r->origin) {
        r->origin = std::make_unique<RenderOrigin>(viewer_);
        r->origin->Choose(r->projection.Centre());
    }
    return *r->origin;
}

const RenderOrigin* CurveStore::RegionOrigin(int region) const
{
    const auto it = regions_.find(region);
    return it == regions_.end() ? nullptr : it->second->origin.get();
}

int CurveStore::NewRegion(const ViewProjection& view)
{
    auto region = std::make_unique<Region>();
    region->projection = view;
    regions_[nextRegion_] = std::move(region);
    // Region numbers start at 1, because 0 stands for the coarse sampling.
    return nextRegion_++;
}

const ViewProjection* CurveStore::ProjectionOf(int region) const
{
    const auto it = regions_.find(region);
    return it == regions_.end() ? nullptr : &it->second->projection;
}

bool CurveStore::KeepRegionIfUsed(int region)
{
    // The first part of each batches_ key is the region; one batch with a live curve keeps the
    // region.
    for (const auto& entry : batches_)
        if (entry.first.first == region)
            for (const Handle(CurveBatch)& batch : entry.second)
                if (batch->LiveCount() > 0)
                    return true;
    regions_.erase(region);  // its batches left the context with the last commit
    return false;
}

// ---- RegionCurves

void CurveStore::ForEachBatch(const std::function<void(const ReadOnlyBatch&)>& visit) const
{
    ForEachListed([&](const Handle(CurveBatch)& batch) { visit(ReadOnlyBatch(*batch)); });
}

bool CurveStore::WhereIs(int id, CurveLook& look, int& region) const
{
    const Handle(CurveBatch)& batch = BatchOf(id);
    if (batch.IsNull())
        return false;
    look = batch->Look();
    region = batch->Region();
    return true;
}

bool CurveStore::MoveTo(int id, const CurveLook& look, const SampledCurve& curve, int region)
{
    Place(id, look, curve.polylines, curve.curved, region);
    // True tells the caller the batch the curve now sits in takes no more curves.
    return isFull(*BatchOf(id));
}

bool CurveStore::DrawLayersNear(const ViewProjection& view)
{
    // The origin moves to the view's centre only when FloatsTooCoarse holds for the view and the
    // current DrawnFrom point; true reports the move.
    if (!FloatsTooCoarse(0., origin_->DrawnFrom(), view))
        return false;
    origin_->DrawFrom(view.Centre());
    return true;
}
