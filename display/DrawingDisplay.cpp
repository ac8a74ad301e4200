#include "display/DrawingDisplay.h"

#include <NCollection_Handle.hxx>

#include <algorithm>

#include "database/VexlorDbObject.h"
#include "support/GuiThread.h"

DrawingDisplay::DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize)
    : context_(context), batchSize_(std::max(1, batchSize))
{
}

DrawingDisplay::~DrawingDisplay() = default;

void DrawingDisplay::Batch(const std::function<void()>& work) { runOnGui(work); }

DrawingDisplay::Placement* DrawingDisplay::placementOf(int id)
{
    if (id < 0)
        return nullptr;
    if (size_t(id) >= placements_.size())
        placements_.resize(size_t(id) + 1);
    return &placements_[size_t(id)];
}

bool DrawingDisplay::IsShown(int id) const
{
    if (id < 0 || size_t(id) >= placements_.size())
        return false;
    const Placement& p = placements_[size_t(id)];
    return !p.batch.IsNull() || !p.own.IsNull();
}

Handle(CurveBatch) DrawingDisplay::BatchOf(int id) const
{
    return IsShown(id) ? placements_[size_t(id)].batch : Handle(CurveBatch)();
}

Handle(AIS_InteractiveObject) DrawingDisplay::ObjectOf(int id) const
{
    return IsShown(id) ? placements_[size_t(id)].own : Handle(AIS_InteractiveObject)();
}

Handle(SelectMgr_EntityOwner) DrawingDisplay::OwnerOf(int id) const
{
    if (!IsShown(id))
        return nullptr;
    const Placement& p = placements_[size_t(id)];
    return p.own.IsNull() ? p.batch->OwnerOf(p.slot) : p.own->GlobalSelOwner();
}

int DrawingDisplay::BatchCount() const
{
    int count = 0;
    for (const auto& entry : batches_)
        count += int(entry.second.size());
    return count;
}

Handle(CurveBatch) DrawingDisplay::openBatch(const CurveLook& look)
{
    std::vector<Handle(CurveBatch)>& list = batches_[look];
    for (const Handle(CurveBatch)& batch : list)
        if (batch->LiveCount() < batchSize_)
            return batch;
    list.push_back(new CurveBatch(look));
    return list.back();
}

void DrawingDisplay::unplace(int id)
{
    Placement* p = placementOf(id);
    if (!p)
        return;
    if (!p->batch.IsNull()) {
        p->batch->Remove(p->slot);
        dirty_.insert(p->batch.get());
        p->batch.Nullify();
        p->slot = -1;
    }
    if (!p->own.IsNull()) {
        if (p->own->InteractiveContext() == context_.get())
            context_->Remove(p->own, false);
        p->own.Nullify();
    }
}

void DrawingDisplay::place(int id, SampledCurve curve)
{
    Placement* p = placementOf(id);
    if (!p->own.IsNull())
        unplace(id);
    if (!p->batch.IsNull() && p->batch->Look() == curve.look) {
        p->batch->Replace(p->slot, std::move(curve.polylines));
        dirty_.insert(p->batch.get());
        return;
    }
    unplace(id);
    Handle(CurveBatch) batch = openBatch(curve.look);
    p->slot = batch->Add(id, std::move(curve.polylines));
    p->batch = batch;
    dirty_.insert(batch.get());
}

void DrawingDisplay::showOwn(int id, VexlorDbObject& entity)
{
    Handle(AIS_InteractiveObject) prs = entity.BuildPresentation();
    Placement* p = placementOf(id);
    if (!p->batch.IsNull() || (!p->own.IsNull() && p->own != prs))
        unplace(id);
    if (prs.IsNull())
        return;  // degenerate: nothing to show
    prs->SetOwner(NCollection_Handle<int>(new int(id)));
    AIS_InteractiveContext* other = prs->InteractiveContext();
    if (other && other != context_.get())
        other->Remove(prs, true);  // the kernel shows an object in one context only
    if (context_->IsDisplayed(prs))
        context_->Redisplay(prs, false, false);
    else
        context_->Display(prs, false);
    p->own = prs;
}

void DrawingDisplay::Show(int id, VexlorDbObject& entity)
{
    if (id < 0)
        return;
    std::optional<SampledCurve> curve = SampleCurve(entity);
    if (!curve) {
        showOwn(id, entity);
        return;
    }
    if (curve->polylines.empty()) {
        unplace(id);  // a degenerate curve: stop showing it
        return;
    }
    place(id, std::move(*curve));
}

void DrawingDisplay::Hide(int id)
{
    if (IsShown(id))
        unplace(id);
}

void DrawingDisplay::HideAll()
{
    for (int id = 0; id < int(placements_.size()); ++id)
        Hide(id);
}

void DrawingDisplay::Update()
{
    for (auto& entry : batches_) {
        std::vector<Handle(CurveBatch)>& list = entry.second;
        for (const Handle(CurveBatch)& batch : list) {
            if (!dirty_.count(batch.get()))
                continue;
            if (batch->LiveCount() == 0)
                context_->Remove(batch, false);
            else if (context_->IsDisplayed(batch))
                context_->Redisplay(batch, false, false);
            else
                context_->Display(batch, false);
        }
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Handle(CurveBatch)& b) { return b->LiveCount() == 0; }),
                   list.end());
    }
    dirty_.clear();
    context_->UpdateCurrentViewer();
}
