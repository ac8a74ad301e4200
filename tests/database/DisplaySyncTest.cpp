/*
 * Tests how the database keeps a display sink in step with its contents. The fixture gives the
 * database a RecordingDisplay, then commits two TestPoints: one that takes its colour and linetype
 * from its layer, and one with its own. Each test changes the drawing through a transaction, undo
 * or redo, a layer's On flag, a kernel failure or a new sink. It then reads back which ids the
 * sink shows and how many batch, update and redisplay calls it recorded.
 */
#include <gtest/gtest.h>

#include "DatabaseTestKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"

namespace {

class DisplaySync : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink is set before the first commit, so that commit's Show calls reach it.
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        byLayer = t->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
        // Green and linetype 0 are set on the object itself, so this entity does not take those
        // from its layer.
        auto own = std::make_unique<TestPoint>(gp_Pnt(2, 0, 0));
        own->SetColor(Color(0, 255, 0));
        own->SetLinetype(0);
        ownKinds = t->Add(std::move(own));
        t->Commit();
    }
    void setLayerOn(bool on)
    {
        VexlorTransaction* t = db.StartTransaction();
        t->SetLayerOn("0", on);
        t->Commit();
    }

    // Shared ownership lets the test read the recorded calls while the database also holds the
    // sink.
    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    VexlorDatabase db;
    // Ids returned by Add; -1 until SetUp runs.
    int byLayer = -1, ownKinds = -1;
};

TEST_F(DisplaySync, CommitShowsNewEntities)
{
    EXPECT_TRUE(display->Shows(byLayer));
    EXPECT_TRUE(display->Shows(ownKinds));
    // Of everything in the database, only the two added points reach the sink.
    EXPECT_EQ(display->shown.size(), 2u);  // the table objects are not shown
}

TEST_F(DisplaySync, OneBatchAndOneUpdatePerCommit)
{
    // Drops what SetUp's commit recorded, so the counts below come from this one commit only.
    display->Clear();
    display->batches = 0;
    VexlorTransaction* t = db.StartTransaction();
    static_cast<TestPoint*>(t->GetWrite(byLayer))->P.SetY(5);
    t->Commit();
    EXPECT_EQ(display->batches, 1);
    EXPECT_EQ(display->Count("update"), 1);
    // The point was already shown, so RecordingDisplay logs this Show as a redisplay and not a
    // display.
    EXPECT_EQ(display->Count("redisplay"), 1);
}

TEST_F(DisplaySync, TurningTheLayerOffHidesItsEntitiesAndOnShowsThem)
{
    setLayerOn(false);
    EXPECT_FALSE(display->Shows(byLayer));
    EXPECT_FALSE(display->Shows(ownKinds));  // own kinds follow the layer's On flag too
    setLayerOn(true);
    EXPECT_TRUE(display->Shows(byLayer));
    EXPECT_TRUE(display->Shows(ownKinds));
}

TEST_F(DisplaySync, UndoAndRedoOfAnAddHideAndShow)
{
    ASSERT_TRUE(db.Undo());
    EXPECT_FALSE(display->Shows(ownKinds));
    ASSERT_TRUE(db.Redo());
    EXPECT_TRUE(display->Shows(ownKinds));
}

TEST_F(DisplaySync, EntityWithoutALayerCountsAsOn)
{
    VexlorTransaction* t = db.StartTransaction();
    auto* w = t->GetWrite(byLayer);
    // A layer id of -1 leaves the entity with no layer; it must still be shown, and its colour
    // reads as white.
    w->SetLayer(-1);
    t->Commit();
    EXPECT_TRUE(display->Shows(byLayer));
    EXPECT_EQ(db.GetObjectPtr(byLayer)->GetColor(), Color::White());
}

TEST_F(DisplaySync, AKernelFailureSkipsOneEntityAndLeavesTheStackSound)
{
    VexlorTransaction* t = db.StartTransaction();
    // RecordingDisplay::Show throws Standard_Failure for this point. The commit must still
    // succeed, add the other point, and push one undo step on top of SetUp's, for 2 in all.
    static_cast<TestPoint*>(t->GetWrite(byLayer))->FailToBuild = true;
    int next = t->Add(std::make_unique<TestPoint>(gp_Pnt(3, 0, 0)));
    EXPECT_TRUE(t->Commit());
    EXPECT_FALSE(db.HasOpenTransaction());
    EXPECT_EQ(db.GetUndoCount(), 2);
    EXPECT_TRUE(display->Shows(next));
    // The drawing stays usable.
    VexlorTransaction* again = db.StartTransaction();
    ASSERT_NE(again, nullptr);
    again->Abort();
}

TEST_F(DisplaySync, ReplacingTheSinkMovesEveryEntity)
{
    auto other = std::make_shared<RecordingDisplay>();
    // Replacing the sink hides every entity in the old one and shows it in the new one.
    db.SetDisplay(other);
    EXPECT_FALSE(display->Shows(byLayer));
    EXPECT_TRUE(other->Shows(byLayer));
    EXPECT_TRUE(other->Shows(ownKinds));
}

TEST_F(DisplaySync, NoSinkMeansNoDisplayWorkButChangesStillLand)
{
    // No SetDisplay call: the commit has no sink to drive, and the object must still be stored.
    VexlorDatabase plain;
    VexlorTransaction* t = plain.StartTransaction();
    int id = t->Add(std::make_unique<TestPoint>());
    t->Commit();
    EXPECT_NE(plain.GetObjectPtr(id), nullptr);
}

}  // namespace
