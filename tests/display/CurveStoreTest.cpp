// The store on its own, on a context with no view: a batch left with no curves
// is forgotten at the commit, and the key of its region and look with it when
// no other batch has them; a region is forgotten once no curve is in it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HeadlessContext.h"
#include "display/CurveStore.h"

namespace {

// Two looks that differ only in layer: the cases expect curves placed with kRed and with kBlue to
// fall into separate batches, each with its own key.
CurveLook Look(int layer)
{
    CurveLook look;
    look.layer = layer;
    return look;
}

const CurveLook kRed = Look(1);
const CurveLook kBlue = Look(2);

// One two-point polyline from (x,0,0) to (x+1,1,0), so each id placed gets points of its own.
Polylines Line(double x) { return {{gp_Pnt(x, 0, 0), gp_Pnt(x + 1, 1, 0)}}; }

// MoveTo takes a SampledCurve rather than bare polylines; this wraps the same line as Line(x).
SampledCurve Sampled(double x)
{
    SampledCurve curve;
    curve.polylines = Line(x);
    return curve;
}

// What the scheduler's commit does with the store.
void Commit(CurveStore& store)
{
    // TakeChanged drains the pending changes before ForgetEmpty drops batches left with no curves;
    // the test then expects a second TakeChanged to return nothing.
    store.TakeChanged();
    store.ForgetEmpty();
}

// batches and keys are the counts expected after the commit; regionKept is what KeepRegionIfUsed
// should return, and whether ProjectionOf should still find the region.
struct StoreCase {
    std::string name;
    // Changes the store (two curves a batch); `region` is a region made for a view.
    std::function<void(CurveStore&, int region)> change;
    int batches = 0;
    int keys = 0;
    bool regionKept = false;
};

class CurveStoreForgets : public testing::TestWithParam<StoreCase> {};

TEST_P(CurveStoreForgets, EmptyBatchesAndRegionsWithTheirKeys)
{
    const StoreCase& c = GetParam();
    const Handle(AIS_InteractiveContext) context = HeadlessContext();
    // Two curves a batch: a third curve of one look opens a second batch.
    CurveStore store(context->CurrentViewer(), 2);
    // Made from a default ViewProjection; only whether a case moves a curve into it decides
    // whether it is kept.
    const int region = store.NewRegion(ViewProjection());
    c.change(store, region);
    Commit(store);
    // Taken after the commit, so the list must already leave out every batch the commit forgot.
    const std::vector<Handle(CurveBatch)> seen = store.Batches();

    EXPECT_EQ(store.BatchCount(), c.batches);
    EXPECT_EQ(store.KeyCount(), c.keys);
    for (const Handle(CurveBatch)& batch : seen) {
        // A listed batch holds a live curve and a table index of 0 or more; a negative index marks
        // a forgotten batch.
        EXPECT_GT(batch->LiveCount(), 0) << "an empty batch is still listed";
        EXPECT_GE(batch->TableIndex(), 0);
    }
    // The two must agree: a region not kept has no projection either.
    EXPECT_EQ(store.KeepRegionIfUsed(region), c.regionKept);
    EXPECT_EQ(store.ProjectionOf(region) != nullptr, c.regionKept);
    // A change a case left pending would show up here, after the commit that should have taken it.
    EXPECT_TRUE(store.TakeChanged().empty()) << "a change outlived its commit";
}

// A handle held to a batch the commit forgot tells so (the regenerator skips
// such batches), and its place in the table serves the next batch.
TEST(CurveStore, AForgottenBatchTellsItIsForgotten)
{
    const Handle(AIS_InteractiveContext) context = HeadlessContext();
    CurveStore store(context->CurrentViewer(), 2);
    // Ids 0 and 1 fill the first batch and id 2 opens a second, hence two batches.
    for (int id = 0; id < 3; ++id)
        store.Place(id, kRed, Line(id), false);
    Commit(store);
    // The handle outlives the commit that forgets its batch.
    const Handle(CurveBatch) first = store.BatchOf(0);
    ASSERT_EQ(store.BatchCount(), 2);
    store.Unplace(0);
    store.Unplace(1);
    Commit(store);
    // Emptied and committed, the batch's table index turns negative.
    EXPECT_LT(first->TableIndex(), 0);
    EXPECT_EQ(store.BatchCount(), 1);
    // The red key stays: the batch holding id 2 still uses it.
    EXPECT_EQ(store.KeyCount(), 1);
    // The slot of the table is used again by the next batch.
    store.Place(3, kBlue, Line(3), false);
    store.Place(4, kBlue, Line(4), false);
    store.Place(5, kBlue, Line(5), false);
    Commit(store);
    EXPECT_EQ(store.BatchCount(), 3);
    EXPECT_EQ(store.KeyCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveStoreForgets,
    testing::Values(
        StoreCase{"CurveHidden",
                  [](CurveStore& s, int) {
                      // Committed and then emptied, the batch goes at the next commit and its key
                      // with it.
                      s.Place(0, kRed, Line(0), false);
                      Commit(s);
                      s.Unplace(0);
                  },
                  0, 0, false},
        StoreCase{"HiddenBeforeItsFirstCommit",
                  [](CurveStore& s, int) {
                      // Emptied before any commit, nothing remains.
                      s.Place(0, kRed, Line(0), false);
                      s.Unplace(0);
                  },
                  0, 0, false},
        StoreCase{"OneLookEmptiedAnotherKept",
                  [](CurveStore& s, int) {
                      // Emptying the red batch drops it and its key; the blue batch and key stay.
                      s.Place(0, kRed, Line(0), false);
                      s.Place(1, kBlue, Line(1), false);
                      Commit(s);
                      s.Unplace(0);
                  },
                  1, 1, false},
        StoreCase{"FullBatchEmptiedItsNeighbourKept",
                  [](CurveStore& s, int) {
                      // Emptying the first of two red batches drops that batch only; the key stays
                      // for the second.
                      for (int id = 0; id < 3; ++id)
                          s.Place(id, kRed, Line(id), false);
                      Commit(s);
                      s.Unplace(0);
                      s.Unplace(1);
                  },
                  1, 1, false},
        StoreCase{"EmptiedAndFilledAgainBeforeTheCommit",
                  [](CurveStore& s, int) {
                      // Refilled with the same look before the commit, one batch and one key
                      // remain.
                      s.Place(0, kRed, Line(0), false);
                      Commit(s);
                      s.Unplace(0);
                      s.Place(1, kRed, Line(1), false);
                  },
                  1, 1, false},
        StoreCase{"CurveLookChanged",
                  [](CurveStore& s, int) {
                      // Placing id 0 again with another look leaves the red batch empty, so only
                      // the blue batch and key remain.
                      s.Place(0, kRed, Line(0), false);
                      Commit(s);
                      s.Place(0, kBlue, Line(0), false);
                  },
                  1, 1, false},
        StoreCase{"MovedToTheRegion",
                  [](CurveStore& s, int region) {
                      s.Place(0, kRed, Line(0), false);
                      Commit(s);
                      // The curve now lives in the region, which is kept; the batch it left is
                      // forgotten.
                      s.MoveTo(0, kRed, Sampled(0), region);
                  },
                  1, 1, true},
        StoreCase{"MovedToTheRegionAndBack",
                  [](CurveStore& s, int region) {
                      s.Place(0, kRed, Line(0), false);
                      Commit(s);
                      s.MoveTo(0, kRed, Sampled(0), region);
                      Commit(s);
                      // Moved to region 0, the curve leaves the made region empty, so that region
                      // is not kept.
                      s.MoveTo(0, kRed, Sampled(0), 0);
                  },
                  1, 1, false},
        StoreCase{"HiddenInTheRegion",
                  [](CurveStore& s, int region) {
                      s.Place(0, kRed, Line(0), false);
                      s.Place(1, kBlue, Line(1), false);
                      Commit(s);
                      s.MoveTo(0, kRed, Sampled(0), region);
                      s.MoveTo(1, kBlue, Sampled(1), region);
                      Commit(s);
                      // One curve still lies in the region, so the region is kept, with one batch
                      // and one key left.
                      s.Unplace(0);
                  },
                  1, 1, true},
        StoreCase{"RegionNeverUsed", [](CurveStore&, int) {}, 0, 0, false}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

}  // namespace
