// Committing one change must cost the same whatever the drawing's size.
#include <benchmark/benchmark.h>

#include "database/VexlorDatabase.h"
#include "database/VexlorEntity.h"
#include "database/VexlorTransaction.h"

namespace {

// Batch still runs the work it is given, while every other display call is ignored and IsShown
// reports false.
class NullDisplay : public DisplaySink {
public:
    void Batch(const std::function<void()>& work) override { work(); }
    void Show(int, VexlorDbObject&) override {}
    void Hide(int) override {}
    bool IsShown(int) const override { return false; }
    void HideAll() override {}
    void Update() override {}
};

// Builds the drawing in one committed transaction, so only the entity count differs between the
// arguments 1000 and 100000.
std::unique_ptr<VexlorDatabase> drawingWith(int entities)
{
    auto db = std::make_unique<VexlorDatabase>();
    db->SetDisplay(std::make_shared<NullDisplay>());
    VexlorTransaction* t = db->StartTransaction();
    for (int i = 0; i < entities; ++i)
        t->Add(std::make_unique<VexlorEntity>());
    t->Commit();
    return db;
}

void BM_CommitOneNewEntity(benchmark::State& state)
{
    // The setup runs before the timed loop, so only each iteration's single commit is measured.
    auto db = drawingWith(int(state.range(0)));
    for (auto _ : state) {
        VexlorTransaction* t = db->StartTransaction();
        t->Add(std::make_unique<VexlorEntity>());
        t->Commit();
    }
    // Read once after the loop, to show how many undo steps the setup and timed commits leave.
    state.counters["undo_steps"] = double(db->GetUndoCount());
}
BENCHMARK(BM_CommitOneNewEntity)->Arg(1000)->Arg(100000);

void BM_CommitOneChangedEntity(benchmark::State& state)
{
    auto db = drawingWith(int(state.range(0)));
    // For example, 1000 entities give 500, the value passed to GetWrite on every iteration.
    const int target = db->GetCount() / 2;
    for (auto _ : state) {
        VexlorTransaction* t = db->StartTransaction();
        t->GetWrite(target)->SetColor(Color(255, 0, 0));
        t->Commit();
    }
}
BENCHMARK(BM_CommitOneChangedEntity)->Arg(1000)->Arg(100000);

void BM_UndoRedoOneStep(benchmark::State& state)
{
    auto db = drawingWith(int(state.range(0)));
    // This one committed step gives Undo something to revert. Each iteration undoes it and then
    // redoes it, so the database ends every iteration as it began.
    VexlorTransaction* t = db->StartTransaction();
    t->Add(std::make_unique<VexlorEntity>());
    t->Commit();
    for (auto _ : state) {
        db->Undo();
        db->Redo();
    }
}
BENCHMARK(BM_UndoRedoOneStep)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
