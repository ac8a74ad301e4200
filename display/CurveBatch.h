#pragma once
// One display object for many curve entities of one look: a single array of line
// segments to draw, and one sensitive entity per curve whose owner carries the
// entity's id. Slots are reused after removal; an entity keeps its slot while it
// only changes shape. The owning display decides when to recompute. GUI thread.
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_Structure.hxx>

#include <vector>

#include "display/CurveSampling.h"
#include "display/EntityOwner.h"

class CurveBatch : public AIS_InteractiveObject {
    DEFINE_STANDARD_RTTIEXT(CurveBatch, AIS_InteractiveObject)
public:
    explicit CurveBatch(const CurveLook& look);

    const CurveLook& Look() const { return look_; }
    Aspect_TypeOfLine LineType() const { return look_.lineType; }
    bool IsInfinite() const { return look_.infinite; }

    int Add(int entity, Polylines lines);  // the slot
    void Replace(int slot, Polylines lines);
    void Remove(int slot);
    int LiveCount() const { return live_; }
    // How often the drawing was computed: a change recomputes only the batches it touches.
    int Computations() const { return computations_; }

    // The pick owner of a slot's entity; null until the batch was first shown.
    Handle(SelectMgr_EntityOwner) OwnerOf(int slot) const;
    // The curve of a slot while it still holds that entity; null otherwise.
    const Polylines* PolylinesOf(int slot, int entity) const;

    // Wireframe only: the shading modes of solids leave curves alone.
    Standard_Boolean AcceptDisplayMode(const Standard_Integer mode) const override { return mode == 0; }
    // No owner stands for the whole batch: selecting one curve never highlights them all.
    Handle(SelectMgr_EntityOwner) GlobalSelOwner() const override { return nullptr; }

private:
    void Compute(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer mode) override;
    void ComputeSelection(const Handle(SelectMgr_Selection)& selection, const Standard_Integer mode) override;

    struct Slot {
        int entity = -1;  // -1: free
        Polylines lines;
        Handle(EntityOwner) owner;  // kept across recomputations, so a selection stays valid
    };
    CurveLook look_;
    std::vector<Slot> slots_;
    std::vector<int> free_;
    int live_ = 0;
    int computations_ = 0;
};

// Adds one group of line segments (an indexed array) to the structure.
void FillSegments(Graphic3d_Structure& prs, const std::vector<const Polyline*>& lines,
                  const Quantity_Color& colour, Aspect_TypeOfLine type, double width);
void FillSegments(Graphic3d_Structure& prs, const Polylines& lines, const Quantity_Color& colour,
                  Aspect_TypeOfLine type, double width);
