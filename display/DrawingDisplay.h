#pragma once
// The drawing's display in an interactive context. Curve entities are drawn in
// batches (one display object per look and about ten thousand curves, one pick
// owner per curve); other entities (solids) keep a display object of their own
// whose owner carries the entity's id. Every call runs on the GUI thread: Batch
// carries the database's synchronisation there with one blocking call.
#include <AIS_InteractiveContext.hxx>

#include <map>
#include <set>
#include <vector>

#include "database/DisplaySink.h"
#include "display/CurveBatch.h"

class DrawingDisplay : public DisplaySink {
public:
    explicit DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize = 10000);
    ~DrawingDisplay() override;

    const Handle(AIS_InteractiveContext)& GetContext() const { return context_; }

    // Never call it while holding a drawing's database or input lock.
    void Batch(const std::function<void()>& work) override;
    void Show(int id, VexlorDbObject& entity) override;
    void Hide(int id) override;
    bool IsShown(int id) const override;
    void HideAll() override;
    // Recomputes each batch that changed since the last update, then the viewer.
    void Update() override;

    // What shows an entity: its batch, or its own display object (tests, previews).
    Handle(CurveBatch) BatchOf(int id) const;
    Handle(AIS_InteractiveObject) ObjectOf(int id) const;
    int BatchCount() const;
    // The owner a pick of the entity gives (what selecting it takes); null when hidden.
    Handle(SelectMgr_EntityOwner) OwnerOf(int id) const;

private:
    struct Placement {
        Handle(CurveBatch) batch;
        int slot = -1;
        Handle(AIS_InteractiveObject) own;
    };
    Placement* placementOf(int id);
    void place(int id, SampledCurve curve);
    void showOwn(int id, VexlorDbObject& entity);
    void unplace(int id);
    Handle(CurveBatch) openBatch(const CurveLook& look);

    Handle(AIS_InteractiveContext) context_;
    int batchSize_;
    std::vector<Placement> placements_;  // by entity id
    std::map<CurveLook, std::vector<Handle(CurveBatch)>> batches_;
    std::set<CurveBatch*> dirty_;
};
