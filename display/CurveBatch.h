#pragma once
// One display object for many curve entities of one look: a single array of line
// segments to draw and a single set of pick data over the same points (the
// batch's geometry, stored once). A pick owner per curve is made only when a pick
// finds the curve or someone asks for it, and released again once nobody holds
// it: in the turn after its curve leaves the selection, or when many were made
// since the last release (those of the hover). Slots are reused after removal;
// an entity keeps its slot while it only changes shape. The owning display
// decides when to recompute, and keeps the batch's stage. GUI thread.
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_Structure.hxx>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "display/BatchGeometry.h"
#include "display/CurveSampling.h"
#include "display/DisplayStage.h"
#include "display/EntityOwner.h"
#include "display/SelectedCurves.h"

class BatchSensitiveSet;
class CurveBoxes;
class RenderOrigin;
class ViewProjection;

class CurveBatch : public AIS_InteractiveObject {
    DEFINE_STANDARD_RTTIEXT(CurveBatch, AIS_InteractiveObject)
public:
    // Drawn from the origin when one is given, in its model layer. `region`: the
    // curves sampled for a view (0: the drawing's own coarse sampling).
    explicit CurveBatch(const CurveLook& look, const RenderOrigin* origin = nullptr, int region = 0);
    ~CurveBatch() override;

    const CurveLook& Look() const { return look_; }
    Aspect_TypeOfLine LineType() const { return look_.lineType; }
    bool IsInfinite() const { return look_.infinite; }

    int Add(int entity, const Polylines& lines, bool curved = false);  // the slot
    void Replace(int slot, const Polylines& lines);
    void Remove(int slot);
    int LiveCount() const { return geometry_.LiveCount(); }
    // How often the drawing was computed: a change recomputes only the batches it touches.
    int Computations() const { return computations_; }
    // When curves have only left the batch since it was computed, and few points
    // of it with them, takes them out of its drawing in place: a batch of many
    // curves is not recomputed whole for the few a zoom samples anew. Its pick
    // data stays, which skips the slots left free. False: recompute the batch.
    bool DrawLeftCurvesAsNothing(const Handle(AIS_InteractiveContext)& context);

    // The pick owner of a slot's entity, the same one for as long as anyone holds
    // it (a selection, the hover, a caller); null for a free slot.
    Handle(SelectMgr_EntityOwner) OwnerOf(int slot) const;
    // The owner of a slot's entity if one was made and is still held; never makes one.
    Handle(SelectMgr_EntityOwner) ExistingOwnerOf(int slot) const;
    // Owners alive now: those of curves picked, highlighted or selected.
    int OwnerCount() const { return int(owners_.size()); }
    // Each owner alive now, with its slot (the check of what is shown).
    template <class Visit>
    void ForEachOwner(Visit visit) const
    {
        for (const auto& entry : owners_)
            visit(entry.first, *entry.second);
    }
    // The selection highlight of a slot's curve, while the slot holds that entity;
    // all selected curves of the batch are drawn together (SelectedCurves).
    void ShowSelected(int slot, int entity, const Handle(PrsMgr_PresentationManager)& manager,
                      const Quantity_Color& colour);
    void HideSelected(int slot, int entity);
    bool IsShownSelected(int slot, int entity) const;
    // The curve of a slot while it still holds that entity; empty otherwise.
    Polylines PolylinesOf(int slot, int entity) const;
    const BatchGeometry& Geometry() const { return geometry_; }
    // Adds the live slots whose curves the view may show (CurveBoxes::Meeting),
    // their boxes made anew when the curves changed since they were last asked
    // for. Any thread, for one batch one at a time.
    bool CurvesMeeting(const ViewProjection& view, size_t most, std::vector<int>& out) const;
    // A presentation of some of the batch's curves (their points as the batch
    // keeps them, offsets from its origin) drawn where the batch is, in the
    // drawing's highlight layer.
    void PlaceHighlight(Graphic3d_Structure& prs) const;

    int Region() const { return region_; }

    // Where the owning display lists the batch.
    int TableIndex() const { return tableIndex_; }
    void SetTableIndex(int index) { tableIndex_ = index; }

    // How far the scheduler has brought the batch's curves: moved by it alone.
    DisplayStage GetStage() const { return stage_.Get(); }
    const ObjectStage& Stage() const { return stage_; }
    ObjectStage& Stage() { return stage_; }
    // Curves drawn by another batch joined this one before it was shown: it is
    // to be shown with the change that moved them (until then they are drawn nowhere).
    void TookDrawnCurves() { tookDrawnCurves_ = GetStage() < DisplayStage::Shown; }
    bool WaitsWithDrawnCurves() const { return tookDrawnCurves_ && GetStage() < DisplayStage::Shown; }
    // Its computed drawing holds every curve it holds (some perhaps in their
    // shape before a change): none joined since.
    bool DrawingHoldsAllCurves() const { return computations_ > 0 && !joinedSinceComputed_; }

    // Bytes of the geometry and the pick data, capacity included (benchmarks).
    size_t Bytes() const;

    // Wireframe only: the shading modes of solids leave curves alone.
    Standard_Boolean AcceptDisplayMode(const Standard_Integer mode) const override { return mode == 0; }
    // No owner stands for the whole batch: selecting one curve never highlights them all.
    Handle(SelectMgr_EntityOwner) GlobalSelOwner() const override { return nullptr; }

private:
    void Compute(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer mode) override;
    void ComputeSelection(const Handle(SelectMgr_Selection)& selection, const Standard_Integer mode) override;
    void releaseUnheldOwners() const;
    void releaseNextTurn();
    // Whether the slot still holds the entity (a free slot holds none).
    bool holds(int slot, int entity) const { return entity >= 0 && geometry_.EntityOf(slot) == entity; }
    Handle(Graphic3d_ArrayOfSegments) indexedSegments(uint32_t points, int segments) const;
    Handle(Graphic3d_ArrayOfSegments) pairedSegments(int segments) const;

    CurveLook look_;
    BatchGeometry geometry_;
    mutable std::unique_ptr<CurveBoxes> boxes_;  // of geometry_ at some version
    Graphic3d_ZLayerId highlightLayer_ = Graphic3d_ZLayerId_Topmost;
    // By slot; an owner only the batch holds is released after a deselection,
    // and when the map grows past the mark.
    mutable std::unordered_map<int, Handle(EntityOwner)> owners_;
    mutable size_t releaseAt_ = 64;
    bool releasePosted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the posted release
    std::unique_ptr<SelectedCurves> selected_;  // made at the first selection
    int computations_ = 0;
    // Since the last computation: whether curves joined or changed, and those
    // that left, whose segments the computed drawing still holds in their place.
    struct LeftCurve {
        int slot = 0;
        int segments = 0;
        uint32_t firstPoint = 0;
        bool collapsed = false;  // drawn as nothing already
    };
    bool grownSinceComputed_ = false;
    bool joinedSinceComputed_ = false;  // curves added, not only changed
    bool tookDrawnCurves_ = false;
    std::vector<LeftCurve> leftSinceComputed_;
    int tableIndex_ = -1;
    int region_ = 0;
    ObjectStage stage_;
};

// Adds one group of line segments (an indexed array) to the structure, each
// point less `origin`.
void FillSegments(Graphic3d_Structure& prs, const Polylines& lines, const Quantity_Color& colour,
                  Aspect_TypeOfLine type, double width, const gp_XYZ& origin = gp_XYZ());
