/*
 * Compares a drawing's display with its store and appends one readable line per fault to a single
 * list, changing nothing. CheckDisplay first walks every id up to the larger of the store's count
 * and the display's range, matching what is shown against what is live and visible.
 * CheckPlacements then matches batch slots with their curves and points. CheckPickData matches
 * each pickable batch's sensitive segments with the segments it draws. CheckOwnersAndSelection
 * matches pick owners, the context's selection and the selected highlight.
 */
#include "display/DisplayCheck.h"

#include <AIS_InteractiveContext.hxx>
#include <SelectMgr_SelectionManager.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSurfaced.h"
#include "display/BatchSensitiveSet.h"
#include "display/CurveBatch.h"
#include "display/CurveSampling.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "display/ViewSampling.h"

namespace {

// Only a layer that is found and is off hides an entity. A layer id that resolves to nothing, or
// to an object that is not a VexlorLayer, counts as visible.
bool OnVisibleLayer(const VexlorDatabase& db, const VexlorDbObject& entity)
{
    const auto* layer = dynamic_cast<const VexlorLayer*>(db.GetObjectPtr(entity.GetLayer()));
    return !layer || layer->On;
}

// Whether the display has anything to draw for the entity.
bool HasSomethingToDraw(const VexlorDbObject& entity)
{
    // A solid has something to draw when its shape is not null.
    if (const auto* solid = dynamic_cast<const VexlorSurfaced*>(&entity))
        return !solid->GetShape().IsNull();
    SampledCurve curve;
    // An entity that SampleCurve cannot sample counts as something to draw. A curve counts only
    // when its sampling yields at least one polyline.
    return !SampleCurve(entity, curve) || !curve.polylines.empty();
}

const VexlorDbObject* LiveEntity(const VexlorDatabase& db, int id)
{
    const VexlorDbObject* o = db.GetObjectPtr(id);
    // Live means the object exists, is an entity and is not erased.
    return o && o->IsEntity() && !o->IsErased() ? o : nullptr;
}

QString StateOf(const VexlorDatabase& db, int id)
{
    const VexlorDbObject* o = db.GetObjectPtr(id);
    // Tells why an id is not live, in the order checked: no object, erased, or an object that is
    // not an entity. It is only called for ids that are not live.
    return QLatin1String(!o ? "missing" : o->IsErased() ? "erased" : "no entity");
}

// The batch keeps points as float offsets from its origin: equal within what a
// float keeps of the offset.
bool SamePoints(const Polylines& drawn, const Polylines& own, const gp_XYZ& origin)
{
    if (drawn.size() != own.size())
        return false;
    for (size_t i = 0; i < own.size(); ++i) {
        if (drawn[i].size() != own[i].size())
            return false;
        for (size_t j = 0; j < own[i].size(); ++j) {
            const gp_Pnt& a = drawn[i][j];
            const gp_Pnt& b = own[i][j];
            const gp_XYZ offset = b.XYZ() - origin;
            // The tolerance is 1e-6 times the largest coordinate size of the offset from the batch
            // origin, never less than 1. For example, an offset of (2000, -50, 3) gives size 2000,
            // so points may differ by up to 0.002. An offset under 1 on every axis allows 1e-6.
            const double size = std::max({1., std::abs(offset.X()), std::abs(offset.Y()), std::abs(offset.Z())});
            if (a.Distance(b) > 1e-6 * size)
                return false;
        }
    }
    return true;
}

// Each curve in a batch: placed in the slot that holds it, drawn at its own
// points; each live slot of a batch holds a curve placed there.
void CheckPlacements(const VexlorDatabase& db, const DrawingDisplay& display, std::vector<QString>& faults)
{
    // Only ids that are both in a batch and live are checked here.
    for (int id = 0; id < display.IdRange(); ++id) {
        const Handle(CurveBatch) batch = display.BatchOf(id);
        const VexlorDbObject* entity = LiveEntity(db, id);
        if (batch.IsNull() || !entity)
            continue;  // what is shown is checked against what exists apart
        const int slot = display.SlotOf(id);
        const int held = batch->Geometry().EntityOf(slot);
        // The display's record of the slot must agree with the batch's record of who holds it.
        if (held != id) {
            faults.push_back(QStringLiteral("entity %1's slot %2 in its batch holds %3").arg(id).arg(slot).arg(held));
            continue;
        }
        // Sampled for a view, it is drawn at the points of the true curve the
        // view needs; else at the coarse sampling's.
        const ViewProjection* view = display.ProjectionOfRegion(batch->Region());
        // Region 0 is drawn without a view, while any other region needs a projection the store
        // still knows.
        if (batch->Region() != 0 && !view) {
            faults.push_back(QStringLiteral("entity %1 is drawn in a region that is gone").arg(id));
            continue;
        }
        SampledCurve own;
        // The drawn points are compared only when the entity samples as a curve.
        const bool curve = view ? SampleCurveForView(*entity, *view, own) : SampleCurve(*entity, own);
        if (curve && !SamePoints(batch->PolylinesOf(slot, id), own.polylines, batch->Geometry().Origin()))
            faults.push_back(QStringLiteral("entity %1 is drawn at points that are not its own").arg(id));
    }
    // The reverse direction: every entity a batch slot names must be placed back in that same
    // batch and slot.
    for (const Handle(CurveBatch)& batch : display.Batches()) {
        const BatchGeometry& geometry = batch->Geometry();
        // Curves that were drawn are drawn still, where they went.
        if (batch->WaitsWithDrawnCurves())
            faults.push_back(QStringLiteral("a batch of %1 curves, entity %2's among them, waits to be shown "
                                            "with curves another batch drew before")
                                 .arg(batch->LiveCount())
                                 .arg(geometry.SlotCount() > 0 ? geometry.EntityOf(0) : -1));
        for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
            const int id = geometry.EntityOf(slot);
            // A negative id marks a free slot.
            if (id >= 0 && (display.BatchOf(id) != batch || display.SlotOf(id) != slot))
                faults.push_back(QStringLiteral("a batch draws entity %1 in slot %2, where it is not placed").arg(id).arg(slot));
        }
    }
}

// The pick data of a pickable batch: exactly the segments the batch draws, of
// the curves it holds.
void CheckPickData(const DrawingDisplay& display, std::vector<QString>& faults)
{
    const Handle(AIS_InteractiveContext)& context = display.GetContext();
    for (const Handle(CurveBatch)& batch : display.Batches()) {
        // A batch that is not displayed, or whose mode 0 is not activated, has no pick data to
        // match.
        if (!context->IsDisplayed(batch) || !context->SelectionManager()->IsActivated(batch, 0))
            continue;
        const BatchGeometry& geometry = batch->Geometry();
        // Both lists are (slot, segment index) pairs. After sorting, vector equality checks the
        // same pairs with the same counts in any order, so a duplicate or missing segment on
        // either side is a fault.
        std::vector<std::pair<int, uint32_t>> drawn, picked;
        for (int slot = 0; slot < geometry.SlotCount(); ++slot)
            if (geometry.IsLive(slot))
                geometry.ForEachSegment(slot, [&](uint32_t i) { drawn.emplace_back(slot, i); });
        const Handle(SelectMgr_Selection)& selection = batch->Selection(0);
        if (!selection.IsNull())
            for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator it(selection->Entities()); it.More();
                 it.Next())
                if (const auto* set = dynamic_cast<const BatchSensitiveSet*>(it.Value()->BaseSensitive().get()))
                    set->ForEachSegment([&](uint32_t point, int slot) {
                        // A curve that left keeps its segments there until the batch is
                        // computed again: picks skip its free slot.
                        if (geometry.IsLive(slot))
                            picked.emplace_back(slot, point);
                    });
        std::sort(drawn.begin(), drawn.end());
        std::sort(picked.begin(), picked.end());
        if (drawn != picked) {
            // The entity of the first drawn slot names the batch in the message, or -1 when the
            // batch draws nothing.
            const int first = drawn.empty() ? -1 : geometry.EntityOf(drawn.front().first);
            faults.push_back(QStringLiteral("the pick data of the batch of entity %1 has %2 segments, not the %3 it draws")
                                 .arg(first)
                                 .arg(picked.size())
                                 .arg(drawn.size()));
        }
    }
}

// Owners stand for live curves in the slot they name; the context's selection
// and the highlight of what is selected agree.
void CheckOwnersAndSelection(const VexlorDatabase& db, const DrawingDisplay& display, std::vector<QString>& faults)
{
    const Handle(AIS_InteractiveContext)& context = display.GetContext();
    std::unordered_set<const SelectMgr_EntityOwner*> selected;
    // The selected owners are gathered by pointer for the per-batch pass below.
    for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
        const Handle(SelectMgr_EntityOwner)& owner = context->SelectedOwner();
        selected.insert(owner.get());
        const int id = EntityIdOfOwner(owner);
        // An owner that yields a negative id is not checked against the store.
        if (id >= 0 && !LiveEntity(db, id))
            faults.push_back(QStringLiteral("object %1 is selected but is %2").arg(id).arg(StateOf(db, id)));
        const auto* curve = dynamic_cast<const EntityOwner*>(owner.get());
        // The highlight is checked only for curve owners whose selectable is a CurveBatch.
        const auto* batch = curve ? dynamic_cast<const CurveBatch*>(owner->Selectable().get()) : nullptr;
        if (batch && !batch->IsShownSelected(curve->Slot(), id))
            faults.push_back(QStringLiteral("entity %1 is selected but not shown selected").arg(id));
    }
    for (const Handle(CurveBatch)& batch : display.Batches()) {
        const BatchGeometry& geometry = batch->Geometry();
        batch->ForEachOwner([&](int slot, const EntityOwner& owner) {
            const int id = owner.EntityId();
            // An owner of a gone entity is reported without the slot check, since there is no
            // placement left to compare.
            if (!LiveEntity(db, id))
                faults.push_back(QStringLiteral("an owner stands for object %1, which is %2").arg(id).arg(StateOf(db, id)));
            else if (geometry.EntityOf(slot) != id || owner.Slot() != slot)
                faults.push_back(QStringLiteral("the owner of entity %1 names slot %2, which holds %3")
                                     .arg(id)
                                     .arg(owner.Slot())
                                     .arg(geometry.EntityOf(owner.Slot())));
            // The owner's own selected flag must match whether the context's selection holds it.
            if (owner.IsSelected() != (selected.count(&owner) != 0))
                faults.push_back(QStringLiteral("the owner of entity %1 says %2, the selection does not")
                                     .arg(id)
                                     .arg(QLatin1String(owner.IsSelected() ? "selected" : "not selected")));
        });
        for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
            const int id = geometry.EntityOf(slot);
            // The reverse direction: each slot highlighted as selected needs an existing owner
            // that the context has selected.
            if (id < 0 || !batch->IsShownSelected(slot, id))
                continue;
            const Handle(SelectMgr_EntityOwner) owner = batch->ExistingOwnerOf(slot);
            if (owner.IsNull() || !selected.count(owner.get()))
                faults.push_back(QStringLiteral("entity %1 is shown selected but is not selected").arg(id));
        }
    }
}

}  // namespace

std::vector<QString> CheckDisplay(const VexlorDatabase& db, const DrawingDisplay& display)
{
    std::vector<QString> faults;
    // Taking the larger range also reaches ids the display still shows past the store's count,
    // which report as missing.
    const int range = std::max(db.GetCount(), display.IdRange());
    for (int id = 0; id < range; ++id) {
        const VexlorDbObject* o = db.GetObjectPtr(id);
        const bool live = o && o->IsEntity() && !o->IsErased();
        const bool shown = display.IsShown(id);
        // The not-live case comes first, so OnVisibleLayer dereferences o only for a live object,
        // which is never null.
        if (shown && !live)
            faults.push_back(QStringLiteral("object %1 is shown but is %2").arg(id).arg(StateOf(db, id)));
        else if (shown && !OnVisibleLayer(db, *o))
            faults.push_back(QStringLiteral("entity %1 is shown on a layer that is off").arg(id));
        else if (!shown && live && OnVisibleLayer(db, *o) && HasSomethingToDraw(*o))
            faults.push_back(QStringLiteral("entity %1 (%2) is live on a visible layer but not shown").arg(id).arg(o->GetClassName()));
    }
    // The placement, pick and selection checks run after the per-id pass and add to the same list.
    CheckPlacements(db, display, faults);
    CheckPickData(display, faults);
    CheckOwnersAndSelection(db, display, faults);
    return faults;
}
