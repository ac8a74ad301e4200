/*
 * Maps picks on batches of curves back to entity ids and highlights a single entity's curve. Each
 * EntityOwner holds an entity id and the slot of its curve inside its batch. A hover in immediate
 * mode builds a small presentation of that curve's polylines, placed above the batch. A selection
 * instead asks the batch to mark the curve until Unhilight. The free functions read ids from
 * owners or display objects, and expand a picked batch's sensitive set into one owner per detected
 * slot.
 */
#include "display/EntityOwner.h"

#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <NCollection_Handle.hxx>
#include <Prs3d_Drawer.hxx>
#include <PrsMgr_PresentationManager.hxx>

#include "database/VexlorSelection.h"
#include "display/BatchSensitiveSet.h"
#include "display/CurveBatch.h"

IMPLEMENT_STANDARD_RTTIEXT(EntityOwner, SelectMgr_EntityOwner)

namespace {

// Above every priority the kernel gives a shape or its parts (at most 9, a
// vertex): at one depth a curve lying on a solid's face wins over the face,
// as a shape's own edges win over its faces.
constexpr int kCurvePriority = 10;

}  // namespace

// The entity id is what picks report; the slot locates the curve's polylines inside the batch.
EntityOwner::EntityOwner(const Handle(SelectMgr_SelectableObject)& batch, int entity, int slot)
    : SelectMgr_EntityOwner(batch, kCurvePriority), entity_(entity), slot_(slot)
{
}

CurveBatch* EntityOwner::batch() const
{
    // Null when the selectable is not a CurveBatch, so the highlight calls then do nothing.
    return dynamic_cast<CurveBatch*>(Selectable().get());
}

Handle(Prs3d_Presentation) EntityOwner::makeHighlight(const Handle(PrsMgr_PresentationManager)& manager,
                                                     const Handle(Prs3d_Drawer)& style) const
{
    const auto* batch = dynamic_cast<const CurveBatch*>(Selectable().get());
    const Polylines lines = batch ? batch->PolylinesOf(slot_, entity_) : Polylines();
    // A missing batch gives empty polylines, so the batch is only dereferenced below when it
    // exists; nothing is added for an entity without lines.
    if (lines.empty() || manager.IsNull())
        return nullptr;
    Handle(Prs3d_Presentation) prs = new Prs3d_Presentation(manager->StructureManager());
    const Quantity_Color colour = style.IsNull() ? Quantity_Color(Quantity_NOC_CYAN1) : style->Color();
    // Drawn at width 2 relative to the batch origin; cyan when no style is given.
    FillSegments(*prs, lines, colour, batch->LineType(), 2.0, batch->Geometry().Origin());
    // Above the batch that draws the same curve, so depth never hides it.
    batch->PlaceHighlight(*prs);
    prs->SetInfiniteState(batch->IsInfinite());
    return prs;
}

void EntityOwner::HilightWithColor(const Handle(PrsMgr_PresentationManager)& manager,
                                   const Handle(Prs3d_Drawer)& style, const Standard_Integer)
{
    if (manager.IsNull())
        return;
    // Outside immediate mode this is a selection, so the batch marks the curve in its presentation
    // of selected curves.
    if (!manager->IsImmediateModeOn()) {
        if (CurveBatch* curves = batch())
            curves->ShowSelected(slot_, entity_, manager,
                                 style.IsNull() ? Quantity_Color(Quantity_NOC_CYAN1) : style->Color());
        return;
    }
    const Handle(Prs3d_Presentation) prs = makeHighlight(manager, style);
    if (!prs.IsNull())
        manager->AddToImmediateList(prs);  // erased by the manager with the next hover
}

void EntityOwner::Unhilight(const Handle(PrsMgr_PresentationManager)&, const Standard_Integer)
{
    if (CurveBatch* curves = batch())
        curves->HideSelected(slot_, entity_);
}

Standard_Boolean EntityOwner::IsHilighted(const Handle(PrsMgr_PresentationManager)&, const Standard_Integer) const
{
    const CurveBatch* curves = batch();
    return curves && curves->IsShownSelected(slot_, entity_);
}

int EntityIdOf(const Handle(AIS_InteractiveObject)& object)
{
    if (object.IsNull())
        return -1;
    // An id is only found when the object's owner is an NCollection_Handle<int>; any other owner
    // gives -1.
    NCollection_Handle<int> owner = NCollection_Handle<int>::DownCast(object->GetOwner());
    if (owner.IsNull())
        return -1;
    const int* id = owner.get();
    return id ? *id : -1;
}

VexlorSelection SelectionOfObjects(const std::vector<Handle(AIS_InteractiveObject)>& objects)
{
    VexlorSelection selection;
    for (const auto& o : objects) {
        const int id = EntityIdOf(o);
        if (id >= 0)
            selection.Add(id);
    }
    return selection;
}

int EntityIdOfOwner(const Handle(SelectMgr_EntityOwner)& owner)
{
    if (owner.IsNull())
        return -1;
    if (const auto* entity = dynamic_cast<const EntityOwner*>(owner.get()))
        return entity->EntityId();
    if (!owner->HasSelectable())
        return -1;
    // Owners of objects of their own fall back to the id their selectable object carries.
    return EntityIdOf(Handle(AIS_InteractiveObject)::DownCast(owner->Selectable()));
}

std::vector<Handle(SelectMgr_EntityOwner)> PickedOwnersOf(const SelectMgr_ViewerSelector& selector)
{
    std::vector<Handle(SelectMgr_EntityOwner)> owners;
    // Selector results are numbered from 1.
    for (int i = 1; i <= selector.NbPicked(); ++i) {
        const auto* set = dynamic_cast<const BatchSensitiveSet*>(selector.PickedEntity(i).get());
        if (!set) {
            owners.push_back(selector.Picked(i));
            continue;
        }
        // One picked batch set can yield several owners; slots without an owner are skipped.
        for (int slot : set->DetectedSlots())
            if (Handle(SelectMgr_EntityOwner) owner = set->Batch()->OwnerOf(slot))
                owners.push_back(owner);
    }
    return owners;
}
