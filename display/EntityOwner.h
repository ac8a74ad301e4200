#pragma once
// The pick owner of one entity inside a batch of curves: a pick maps back to the
// entity's id, and hover and selection highlight just that entity's curve above
// the scene: the hover in a small presentation of its own, the selection in the
// batch's one presentation of all its selected curves. GUI thread.
#include <Prs3d_Presentation.hxx>
#include <AIS_InteractiveObject.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_ViewerSelector.hxx>

#include <vector>

#include "database/VexlorSelection.h"

class CurveBatch;

class EntityOwner : public SelectMgr_EntityOwner {
    DEFINE_STANDARD_RTTIEXT(EntityOwner, SelectMgr_EntityOwner)
public:
    EntityOwner(const Handle(SelectMgr_SelectableObject)& batch, int entity, int slot);

    int EntityId() const { return entity_; }
    int Slot() const { return slot_; }

    // Hover (the manager draws immediately) adds a short-lived presentation to the
    // immediate list; selection marks the curve in its batch until Unhilight.
    void HilightWithColor(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Drawer)& style,
                          const Standard_Integer mode = 0) override;
    void Unhilight(const Handle(PrsMgr_PresentationManager)& manager, const Standard_Integer mode = 0) override;
    Standard_Boolean IsHilighted(const Handle(PrsMgr_PresentationManager)& manager,
                                 const Standard_Integer mode = 0) const override;

private:
    Handle(Prs3d_Presentation) makeHighlight(const Handle(PrsMgr_PresentationManager)& manager,
                                             const Handle(Prs3d_Drawer)& style) const;

    CurveBatch* batch() const;

    int entity_;
    int slot_;
};

// The entity id a display object of its own stands for (solids), -1 when it has
// none (previews, the UCS icon, overlays).
int EntityIdOf(const Handle(AIS_InteractiveObject)& object);

// The ids of the display objects, once each in their order; objects without an id are skipped.
VexlorSelection SelectionOfObjects(const std::vector<Handle(AIS_InteractiveObject)>& objects);

// The entity id behind a pick: an entity owner's id, or the id a display object
// of its own carries (solids); -1 for previews, the UCS icon and overlays.
int EntityIdOfOwner(const Handle(SelectMgr_EntityOwner)& owner);

// What the selector's last pick found, in its order: for a batch of curves the
// owner of every curve the pick found in it (the nearest first), for any other
// object the owner picked.
std::vector<Handle(SelectMgr_EntityOwner)> PickedOwnersOf(const SelectMgr_ViewerSelector& selector);
