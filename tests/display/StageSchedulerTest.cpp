// The scheduler on its own, on a context with no view: however many batches
// and solids come, each one's stage only goes forward, from Waiting to
// Pickable, and a batch left with no curves leaves the context and the store
// at the commit, wherever it was on its way.
#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HeadlessContext.h"
#include "display/BatchSensitiveSet.h"
#include "display/CurveStore.h"
#include "display/StageScheduler.h"

namespace {

constexpr int kBatchSize = 10;
constexpr int kMostSteps = 10000;

CurveLook Look(int layer = 1)
{
    CurveLook look;
    look.layer = layer;
    return look;
}

Polylines Line(double x) { return {{gp_Pnt(x, 0, 0), gp_Pnt(x + 1, 1, 0)}}; }

// A store and its scheduler on a context with no view; curves take ids from 0,
// solids from 100000.
struct Rooms {
    static constexpr int kFirstSolid = 100000;
    Handle(AIS_InteractiveContext) context = HeadlessContext();
    CurveStore store{context->CurrentViewer(), kBatchSize};
    StageScheduler scheduler{context, store};

    ~Rooms() { context->RemoveAll(false); }

    void AddCurves(int count)
    {
        for (int id = 0; id < count; ++id)
            store.Place(id, Look(), Line(id), false);
    }
    void AddSolids(int count)
    {
        for (int i = 0; i < count; ++i)
            store.AddOwn(kFirstSolid + i, new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(2 * i, 0, 0), 1, 1, 1).Shape()));
    }
    // One turn's step, as the display runs it.
    void Step()
    {
        QElapsedTimer clock;
        clock.start();
        if (!scheduler.BringOn(clock))
            scheduler.ActivateShown(clock, kDisplayStepMs, StageScheduler::PickTrees::OneByOne);
    }
    // Every display object with its stage now.
    std::map<const AIS_InteractiveObject*, DisplayStage> Stages() const
    {
        std::map<const AIS_InteractiveObject*, DisplayStage> stages;
        store.ForEachListed([&](const Handle(CurveBatch)& batch) { stages[batch.get()] = batch->GetStage(); });
        store.ForEachOwn([&](const Handle(AIS_InteractiveObject)& solid, const ObjectStage& stage) {
            stages[solid.get()] = stage.Get();
        });
        return stages;
    }
};

int SelectedCount(const Handle(AIS_InteractiveContext)& context)
{
    int count = 0;
    for (context->InitSelected(); context->MoreSelected(); context->NextSelected())
        ++count;
    return count;
}

// Steps until everything is pickable, failing on any stage that goes back.
::testing::AssertionResult SettlesGoingOnlyForward(Rooms& rooms)
{
    std::map<const AIS_InteractiveObject*, DisplayStage> before = rooms.Stages();
    for (int step = 0; step < kMostSteps && !rooms.scheduler.Settled(); ++step) {
        rooms.Step();
        const auto now = rooms.Stages();
        for (const auto& [object, stage] : now) {
            const auto was = before.find(object);
            if (was != before.end() && stage < was->second)
                return ::testing::AssertionFailure()
                       << "a stage went back at step " << step << ": " << int(was->second) << " to " << int(stage);
        }
        before = now;
    }
    if (!rooms.scheduler.Settled())
        return ::testing::AssertionFailure() << "not settled after " << kMostSteps << " steps";
    return ::testing::AssertionSuccess();
}

struct BringOnCase {
    std::string name;
    int curves = 0;
    int solids = 0;
};

class StagesGoForward : public testing::TestWithParam<BringOnCase> {};

TEST_P(StagesGoForward, FromWaitingToPickable)
{
    const BringOnCase& c = GetParam();
    Rooms rooms;
    rooms.AddCurves(c.curves);
    rooms.AddSolids(c.solids);
    const auto waiting = rooms.Stages();
    ASSERT_EQ(waiting.size(), size_t((c.curves + kBatchSize - 1) / kBatchSize + c.solids));
    for (const auto& entry : waiting)
        ASSERT_EQ(entry.second, DisplayStage::Waiting);

    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);
    for (const auto& [object, stage] : rooms.Stages())
        EXPECT_EQ(rooms.context->IsDisplayed(object), stage != DisplayStage::Waiting) << int(stage);
    ASSERT_TRUE(SettlesGoingOnlyForward(rooms));

    EXPECT_TRUE(rooms.scheduler.Drawn());
    for (const auto& [object, stage] : rooms.Stages()) {
        EXPECT_EQ(stage, DisplayStage::Pickable);
        EXPECT_TRUE(rooms.context->IsDisplayed(object));
        EXPECT_TRUE(rooms.context->SelectionManager()->Contains(object));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StagesGoForward,
    testing::Values(BringOnCase{"OneBatch", 3, 0},
                    BringOnCase{"AFewBatchesShownAtOnce", int(StageScheduler::kComputedAtOnce) * kBatchSize, 0},
                    BringOnCase{"ManyBatchesInSteps", 3 * int(StageScheduler::kShownPerFrame) * kBatchSize, 0},
                    BringOnCase{"AFewSolidsAtOnce", 0, 3},
                    BringOnCase{"ManySolidsInSteps", 0, int(StageScheduler::kPickableAtOnce) + 5},
                    BringOnCase{"ManyOfBoth", 25 * kBatchSize, int(StageScheduler::kPickableAtOnce) * 2}),
    [](const testing::TestParamInfo<BringOnCase>& info) { return info.param.name; });

struct LeaveCase {
    std::string name;
    DisplayStage at;  // where the batch is on its way when its curves leave
};

class EmptiedBatchLeaves : public testing::TestWithParam<LeaveCase> {};

TEST_P(EmptiedBatchLeaves, TheContextAndTheStoreAtTheCommit)
{
    const LeaveCase& c = GetParam();
    Rooms rooms;
    constexpr int kBatches = 3 * int(StageScheduler::kComputedAtOnce);  // brought on in steps
    rooms.AddCurves(kBatches * kBatchSize);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);
    const Handle(CurveBatch) leaving = rooms.store.BatchOf(0);
    for (int step = 0; step < kMostSteps && leaving->GetStage() < c.at; ++step)
        rooms.Step();
    ASSERT_EQ(leaving->GetStage(), c.at);
    const auto before = rooms.Stages();

    for (int id = 0; id < kBatchSize; ++id)
        rooms.store.Unplace(id);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);

    EXPECT_FALSE(rooms.context->IsDisplayed(leaving));
    EXPECT_EQ(leaving->InteractiveContext(), nullptr) << "still in the context";
    EXPECT_FALSE(rooms.context->SelectionManager()->Contains(leaving));
    EXPECT_LT(leaving->TableIndex(), 0);
    EXPECT_EQ(rooms.store.BatchCount(), kBatches - 1);
    for (const auto& [object, stage] : rooms.Stages())
        EXPECT_GE(stage, before.at(object)) << "the commit moved a stage back";
    ASSERT_TRUE(SettlesGoingOnlyForward(rooms));
    EXPECT_EQ(rooms.store.BatchCount(), kBatches - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptiedBatchLeaves,
                         testing::Values(LeaveCase{"Waiting", DisplayStage::Waiting},
                                         LeaveCase{"Computed", DisplayStage::Computed},
                                         LeaveCase{"Shown", DisplayStage::Shown},
                                         LeaveCase{"Pickable", DisplayStage::Pickable}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// A selected curve that moves to a batch of another look changes owner: the
// commit swaps them in the selection, unless the curve left the selection or
// the drawing since it moved.
struct MovedSelectedCase {
    std::string name;
    std::function<void(Rooms&)> sinceTheMove;
    bool selectedAfter = false;
};

class MovedSelected : public testing::TestWithParam<MovedSelectedCase> {};

TEST_P(MovedSelected, StaysSelectedThroughTheCommitUnlessItLeft)
{
    const MovedSelectedCase& c = GetParam();
    Rooms rooms;
    rooms.AddCurves(1);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);
    const Handle(CurveBatch) before = rooms.store.BatchOf(0);
    ASSERT_EQ(before->GetStage(), DisplayStage::Pickable);
    const Handle(SelectMgr_EntityOwner) was = before->OwnerOf(rooms.store.SlotOf(0));
    rooms.context->AddOrRemoveSelected(was, false);
    ASSERT_EQ(SelectedCount(rooms.context), 1);

    rooms.store.Place(0, Look(2), Line(0), false);
    c.sinceTheMove(rooms);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);

    EXPECT_FALSE(was->IsSelected());
    EXPECT_EQ(SelectedCount(rooms.context), c.selectedAfter ? 1 : 0);
    if (c.selectedAfter)
        EXPECT_TRUE(rooms.store.BatchOf(0)->OwnerOf(rooms.store.SlotOf(0))->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovedSelected,
    testing::Values(MovedSelectedCase{"Kept", [](Rooms&) {}, true},
                    MovedSelectedCase{"SelectionClearedSince",
                                      [](Rooms& rooms) { rooms.context->ClearSelected(false); }, false},
                    MovedSelectedCase{"HiddenSince", [](Rooms& rooms) { rooms.scheduler.Unplace(0); }, false},
                    MovedSelectedCase{"MovedBackSince",
                                      [](Rooms& rooms) { rooms.store.Place(0, Look(1), Line(0), false); }, true}),
    [](const testing::TestParamInfo<MovedSelectedCase>& info) { return info.param.name; });

// A solid taken out leaves the selection and the context at once, not at the
// next commit: no pick finds it meanwhile.
TEST(StageSchedulerUnplace, TakesASolidOutOfTheSelectionAndTheContextAtOnce)
{
    Rooms rooms;
    rooms.AddSolids(1);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);
    const Handle(AIS_InteractiveObject) solid = rooms.store.OwnObjectOf(Rooms::kFirstSolid);
    ASSERT_TRUE(rooms.context->IsDisplayed(solid));
    rooms.context->AddOrRemoveSelected(solid->GlobalSelOwner(), false);
    ASSERT_EQ(SelectedCount(rooms.context), 1);

    rooms.scheduler.Unplace(Rooms::kFirstSolid);

    EXPECT_EQ(SelectedCount(rooms.context), 0);
    EXPECT_FALSE(rooms.context->IsDisplayed(solid));
    EXPECT_EQ(solid->InteractiveContext(), nullptr);
    EXPECT_FALSE(rooms.store.IsShown(Rooms::kFirstSolid));
}

// Whether each pick set of the batch has its tree built.
bool PickTreesBuilt(const CurveBatch& batch)
{
    const Handle(SelectMgr_Selection)& selection = batch.Selection(0);
    if (selection.IsNull() || selection->Entities().IsEmpty())
        return false;
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator it(selection->Entities()); it.More(); it.Next())
        if (it.Value()->BaseSensitive()->ToBuildBVH())
            return false;
    return true;
}

// While a view's curves are sampled again their batches are recomputed at each
// commit: the trees of a pickable batch recomputed are left for the steps after
// the sampling, which build them, and meanwhile the display is not settled.
TEST(PickTreesLeftForLater, AreBuiltByTheStepsAfterTheSampling)
{
    Rooms rooms;
    rooms.AddCurves(3);
    rooms.scheduler.Commit(StageScheduler::PickTrees::OneByOne);
    const Handle(CurveBatch) batch = rooms.store.BatchOf(0);
    ASSERT_FALSE(batch.IsNull());
    ASSERT_EQ(batch->GetStage(), DisplayStage::Pickable);
    ASSERT_TRUE(PickTreesBuilt(*batch));
    ASSERT_TRUE(rooms.scheduler.Settled());

    rooms.store.Place(1, Look(), Line(7), false);  // the batch recomputed at the commit
    rooms.scheduler.Commit(StageScheduler::PickTrees::Later);
    ASSERT_EQ(rooms.store.BatchOf(1), batch);
    EXPECT_FALSE(PickTreesBuilt(*batch));
    EXPECT_FALSE(rooms.scheduler.Settled());
    QElapsedTimer clock;
    clock.start();
    rooms.scheduler.ActivateShown(clock, kDisplayStepMs, StageScheduler::PickTrees::Later);  // still sampling
    EXPECT_FALSE(PickTreesBuilt(*batch));

    rooms.Step();
    EXPECT_TRUE(PickTreesBuilt(*batch));
    EXPECT_TRUE(rooms.scheduler.Settled());
}

}  // namespace
