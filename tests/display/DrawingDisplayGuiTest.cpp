// The drawing display against a real interactive context (a view only where
// the selection depends on it): curves in batches by look, solids with objects
// of their own, layers, undo, selections through a change of look, and the
// thread the context is reached on.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <V3d_Viewer.hxx>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "common/ThreadGate.h"
#include "TexturedViewKit.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "support/GuiThread.h"

namespace {

// A viewer without views: the null display connection needs no window.
Handle(AIS_InteractiveContext) NewContext()
{
    static Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    return new AIS_InteractiveContext(viewer);
}

// Counts calls that reach the display from any thread but the GUI thread.
class ThreadCheckingDisplay : public DrawingDisplay {
public:
    using DrawingDisplay::DrawingDisplay;
    void Show(int id, VexlorDbObject& entity) override
    {
        note();
        DrawingDisplay::Show(id, entity);
    }
    void Hide(int id) override
    {
        note();
        DrawingDisplay::Hide(id);
    }
    void Update() override
    {
        note();
        DrawingDisplay::Update();
    }
    std::atomic<int> onGui{0}, offGui{0};

private:
    void note() { ++(IsGuiThread() ? onGui : offGui); }
};

class DrawingDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        other = t->Add(std::make_unique<VexlorLayer>("Other"));
        ASSERT_TRUE(t->Commit());
    }
    void TearDown() override { db.SetDisplay(nullptr); }

    // `count` short lines on a layer (-1: the current one), in one commit.
    std::vector<int> AddLines(int count, int layer = -1, double y = 0)
    {
        std::vector<int> ids;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < count; ++i) {
            auto line = std::make_unique<VexlorLine>(gp_Pnt(i, y, 0), gp_Pnt(i + 0.5, y + 0.5, 0));
            if (layer >= 0)
                line->SetLayer(layer);
            ids.push_back(t->Add(std::move(line)));
        }
        EXPECT_TRUE(t->Commit());
        return ids;
    }
    template <class Edit>
    void Change(int id, Edit edit)
    {
        VexlorTransaction* t = db.StartTransaction();
        edit(*t->GetWrite(id));
        ASSERT_TRUE(t->Commit());
    }
    void SetLayerOn(const char* name, bool on)
    {
        VexlorTransaction* t = db.StartTransaction();
        t->SetLayerOn(name, on);
        ASSERT_TRUE(t->Commit());
    }
    // The ids of the curves selected in the context, as a command reads them.
    std::vector<int> SelectedIds() const
    {
        std::vector<int> ids;
        for (context->InitSelected(); context->MoreSelected(); context->NextSelected())
            ids.push_back(EntityIdOfOwner(context->SelectedOwner()));
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    int DisplayedCount() const
    {
        AIS_ListOfInteractive all;
        context->DisplayedObjects(all);
        return all.Size();
    }

    Handle(AIS_InteractiveContext) context = NewContext();
    std::shared_ptr<DrawingDisplay> display = std::make_shared<DrawingDisplay>(context, 10);
    VexlorDatabase db;
    int other = -1;
};

TEST_F(DrawingDisplayTest, CurvesOfOneLookShareBatchesOfTheGivenSize)
{
    const std::vector<int> lines = AddLines(25);
    EXPECT_EQ(display->BatchCount(), 3);  // 10 + 10 + 5
    EXPECT_EQ(DisplayedCount(), 3);
    std::map<const CurveBatch*, int> perBatch;
    for (int id : lines) {
        ASSERT_TRUE(display->IsShown(id));
        ++perBatch[display->BatchOf(id).get()];
    }
    EXPECT_EQ(perBatch.size(), 3u);
    // Another colour is another look: the line moves to a batch of its own.
    Change(lines[3], [](VexlorDbObject& o) { o.SetColor(Color(255, 0, 0)); });
    EXPECT_EQ(display->BatchCount(), 4);
    EXPECT_TRUE(display->BatchOf(lines[3])->Look().colour.IsEqual(ToQuantityColor(Color(255, 0, 0))));
    EXPECT_EQ(display->BatchOf(lines[4])->LiveCount(), 9);
}

TEST_F(DrawingDisplayTest, TurningALayerOffHidesExactlyItsEntities)
{
    const std::vector<int> onZero = AddLines(12);
    const std::vector<int> onOther = AddLines(7, other, 5);
    SetLayerOn("0", false);
    for (int id : onZero)
        EXPECT_FALSE(display->IsShown(id)) << id;
    for (int id : onOther)
        EXPECT_TRUE(display->IsShown(id)) << id;
    EXPECT_EQ(DisplayedCount(), 1);  // the other layer's batch
    SetLayerOn("0", true);
    for (int id : onZero)
        EXPECT_TRUE(display->IsShown(id)) << id;
    EXPECT_EQ(DisplayedCount(), 3);
}

TEST_F(DrawingDisplayTest, ACommitOfOneChangeRecomputesOnlyItsBatch)
{
    const std::vector<int> lines = AddLines(30);
    std::vector<int> before;
    for (int i : {0, 10, 20})
        before.push_back(display->BatchOf(lines[size_t(i)])->Computations());
    Change(lines[15], [](VexlorDbObject& o) { static_cast<VexlorLine&>(o).p2 = gp_Pnt(40, 40, 0); });
    EXPECT_EQ(display->BatchOf(lines[0])->Computations(), before[0]);
    EXPECT_EQ(display->BatchOf(lines[10])->Computations(), before[1] + 1);
    EXPECT_EQ(display->BatchOf(lines[20])->Computations(), before[2]);
}

TEST_F(DrawingDisplayTest, ADegenerateCurveLeavesTheDisplayAndUndoBringsItBack)
{
    const int line = AddLines(1)[0];
    VexlorTransaction* t = db.StartTransaction();
    const int circle = t->Add(std::make_unique<VexlorCircle>(gp_Ax3(), 2.0));
    ASSERT_TRUE(t->Commit());
    ASSERT_TRUE(display->IsShown(circle));
    Change(line, [](VexlorDbObject& o) { static_cast<VexlorLine&>(o).p2 = static_cast<VexlorLine&>(o).p1; });
    EXPECT_FALSE(display->IsShown(line));
    EXPECT_TRUE(display->IsShown(circle));
    ASSERT_TRUE(db.Undo());
    EXPECT_TRUE(display->IsShown(line));
    ASSERT_TRUE(db.Undo());  // the circle's addition
    EXPECT_FALSE(display->IsShown(circle));
}

TEST_F(DrawingDisplayTest, ASolidKeepsAnObjectOfItsOwnThatCarriesItsId)
{
    const int line = AddLines(1)[0];
    VexlorTransaction* t = db.StartTransaction();
    const int solid = t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(2, 3, 4).Shape()));
    ASSERT_TRUE(t->Commit());
    const Handle(AIS_InteractiveObject) own = display->ObjectOf(solid);
    ASSERT_FALSE(own.IsNull());
    EXPECT_TRUE(display->BatchOf(solid).IsNull());
    EXPECT_TRUE(context->IsDisplayed(own));
    EXPECT_EQ(EntityIdOf(own), solid);
    EXPECT_TRUE(display->ObjectOf(line).IsNull());

    // Moving to another display takes every entity along.
    Handle(AIS_InteractiveContext) second = NewContext();
    auto there = std::make_shared<DrawingDisplay>(second);
    db.SetDisplay(there);
    EXPECT_EQ(DisplayedCount(), 0);
    EXPECT_TRUE(second->IsDisplayed(there->ObjectOf(solid)));
    EXPECT_TRUE(second->IsDisplayed(there->BatchOf(line)));
    db.SetDisplay(display);
    EXPECT_EQ(DisplayedCount(), 2);
}

// Drawing many solids takes long: one commit of many draws them in turns of the
// event loop, and a pick meanwhile draws the rest at once.
TEST_F(DrawingDisplayTest, ManyNewSolidsAreDrawnInTurnsAndAPickDrawsTheRestAtOnce)
{
    const auto addBoxes = [&](int count) {
        std::vector<int> ids;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < count; ++i)
            ids.push_back(t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(gp_Pnt(3. * i, 0, 0), 1, 1, 1).Shape())));
        EXPECT_TRUE(t->Commit());
        return ids;
    };
    const int many = int(DrawingDisplay::kPickableAtOnce) + 4;
    const auto shownCount = [&](const std::vector<int>& ids) {
        return int(std::count_if(ids.begin(), ids.end(),
                                 [&](int id) { return context->IsDisplayed(display->ObjectOf(id)); }));
    };

    const std::vector<int> drawnInTurns = addBoxes(many);
    EXPECT_EQ(shownCount(drawnInTurns), 0);  // nothing yet: the commit returned at once
    // One erased before its turn is never drawn.
    VexlorTransaction* t = db.StartTransaction();
    ASSERT_TRUE(t->Erase(drawnInTurns.back()));
    ASSERT_TRUE(t->Commit());
    EXPECT_TRUE(WaitForDisplay(*display, [&] { return shownCount(drawnInTurns) == many - 1; }));
    EXPECT_TRUE(display->ObjectOf(drawnInTurns.back()).IsNull());
    EXPECT_EQ(DisplayedCount(), many - 1);

    const std::vector<int> picked = addBoxes(many);
    EXPECT_FALSE(display->OwnerOf(picked.front()).IsNull());  // what a pick asks for first
    EXPECT_EQ(shownCount(picked), many);
    EXPECT_EQ(EntityIdOfOwner(display->OwnerOf(picked.back())), picked.back());
}

// A commit of many curves or solids is drawn first and made pickable later, in
// turns: once the display has settled, every batch and every solid must be
// known to the selector, or nothing of a big drawing could be picked or snapped.
TEST_F(DrawingDisplayTest, WhatIsMadePickableInTurnsReachesTheSelector)
{
    const std::vector<int> lines = AddLines(25);  // three batches at once
    VexlorTransaction* t = db.StartTransaction();
    std::vector<int> solids;
    for (int i = 0; i < int(DrawingDisplay::kPickableAtOnce) + 2; ++i)
        solids.push_back(t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(gp_Pnt(3. * i, 5, 0), 1, 1, 1).Shape())));
    ASSERT_TRUE(t->Commit());
    ASSERT_TRUE(WaitSettled(*display));

    const Handle(SelectMgr_SelectionManager)& selection = context->SelectionManager();
    for (int id : lines)
        EXPECT_TRUE(selection->IsActivated(display->BatchOf(id), 0)) << "line " << id;
    for (int id : solids)
        EXPECT_TRUE(selection->IsActivated(display->ObjectOf(id), 0)) << "solid " << id;
}

// Pick data is one set per batch: a curve's owner is made when a pick or a
// caller asks for it, stays the same one while anyone holds it (a selection),
// and is let go once only the batch holds it.
TEST_F(DrawingDisplayTest, PickOwnersAreMadeWhenAskedForAndLetGoWhenNobodyHoldsThem)
{
    auto wide = std::make_shared<DrawingDisplay>(context, 1000);
    db.SetDisplay(wide);
    const std::vector<int> lines = AddLines(300);
    ASSERT_TRUE(WaitSettled(*wide));
    const Handle(CurveBatch) batch = wide->BatchOf(lines[0]);
    ASSERT_EQ(batch->LiveCount(), 300);
    EXPECT_EQ(batch->OwnerCount(), 0);  // pickable, yet no owner made

    const Handle(SelectMgr_EntityOwner) held = wide->OwnerOf(lines[7]);
    EXPECT_EQ(EntityIdOfOwner(held), lines[7]);
    for (int id : lines)
        EXPECT_EQ(EntityIdOfOwner(wide->OwnerOf(id)), id);
    EXPECT_LT(batch->OwnerCount(), 150);
    EXPECT_EQ(wide->OwnerOf(lines[7]), held);
}

// A selection of a whole batch holds an owner per curve; once it is cleared
// nothing needs them, and they go in the next turn, not when as many owners
// again have been made (a batch has no more curves to make them for).
TEST_F(DrawingDisplayTest, TheOwnersOfAClearedSelectionAreLetGo)
{
    auto wide = std::make_shared<DrawingDisplay>(context, 1000);
    db.SetDisplay(wide);
    const std::vector<int> lines = AddLines(300);
    ASSERT_TRUE(WaitSettled(*wide));
    const Handle(CurveBatch) batch = wide->BatchOf(lines[0]);
    for (int id : lines)
        context->AddOrRemoveSelected(wide->OwnerOf(id), false);
    ASSERT_EQ(context->NbSelected(), 300);
    EXPECT_EQ(batch->OwnerCount(), 300);

    context->AddOrRemoveSelected(wide->OwnerOf(lines[5]), false);  // one deselected
    EXPECT_TRUE(PumpUntil([&] { return batch->OwnerCount() == 299; }));
    context->ClearSelected(false);
    EXPECT_TRUE(PumpUntil([&] { return batch->OwnerCount() == 0; })) << batch->OwnerCount() << " owners kept";
    // Selected again, the same curves are highlighted and read as before.
    const Handle(SelectMgr_EntityOwner) again = wide->OwnerOf(lines[9]);
    context->AddOrRemoveSelected(again, false);
    EXPECT_TRUE(batch->IsShownSelected(dynamic_cast<const EntityOwner&>(*again).Slot(), lines[9]));
    EXPECT_EQ(SelectedIds(), std::vector<int>{lines[9]});
}

// Runs what other threads ask of the GUI thread (runOnGui) until `done`, and
// nothing else: no timer, so no later turn of the display's work.
void ServeGuiCallsUntil(const std::atomic<bool>& done)
{
    while (!done.load()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::yield();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

TEST_F(DrawingDisplayTest, AWorkersCommitReachesTheContextOnlyOnTheGuiThread)
{
    auto checking = std::make_shared<ThreadCheckingDisplay>(context);
    db.SetDisplay(checking);
    checking->onGui = 0;

    std::atomic<bool> done{false};
    int added = -1;
    std::thread worker([&] {
        VexlorTransaction* t = db.StartTransaction();
        added = t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)));
        t->Commit();
        done = true;
    });
    const bool finished = PumpUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(checking->offGui.load(), 0);
    EXPECT_GT(checking->onGui.load(), 0);
    EXPECT_TRUE(checking->IsShown(added));
}

// Twelve selected lines (six batches) moved by a worker's commit to a layer of
// another colour: more new batches than one update computes. The selection a
// command reads right after the commit, before any later turn, holds all
// twelve; what the next line of input does with it then holds: Esc leaves
// none selected in every later turn, ERASE erases exactly the twelve.
class ChangeOfLookInAView : public TexturedView {
protected:
    std::vector<int> SelectedIds() const
    {
        std::vector<int> ids;
        for (context_->InitSelected(); context_->MoreSelected(); context_->NextSelected())
            ids.push_back(EntityIdOfOwner(context_->SelectedOwner()));
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
};

TEST_F(ChangeOfLookInAView, CurvesSelectedBeforeTheChangeAreSelectedWhenItReturns)
{
    enum class Then { Escape, Erase };
    for (const Then then : {Then::Escape, Then::Erase}) {
        SCOPED_TRACE(then == Then::Escape ? "Esc" : "ERASE");
        VexlorDatabase drawing;
        auto pairs = std::make_shared<DrawingDisplay>(context_, 2);
        drawing.SetDisplay(pairs);
        VexlorTransaction* t = drawing.StartTransaction();
        auto red = std::make_unique<VexlorLayer>("Red");
        red->LayerColor = Color(255, 0, 0);
        const int redLayer = t->Add(std::move(red));
        std::vector<int> lines;
        for (int i = 0; i < 12; ++i)
            lines.push_back(t->Add(std::make_unique<VexlorLine>(gp_Pnt(i, 0, 0), gp_Pnt(i + 0.5, 0.5, 0))));
        ASSERT_TRUE(t->Commit());
        ASSERT_TRUE(WaitSettled(*pairs));
        ASSERT_EQ(pairs->BatchCount(), 6);
        for (int id : lines)
            context_->AddOrRemoveSelected(pairs->OwnerOf(id), false);
        ASSERT_EQ(SelectedIds(), lines);
        // The pointer crosses the view, as before any click: from then on the
        // selection filters out what the view hides.
        context_->MoveTo(kViewSize / 2, kViewSize / 2, view_, false);

        ThreadGate readSelection;
        std::atomic<bool> committed{false}, done{false};
        std::vector<int> erased;
        std::thread worker([&] {
            VexlorTransaction* change = drawing.StartTransaction();
            for (int id : lines)
                change->GetWrite(id)->SetLayer(redLayer);
            change->Commit();
            committed = true;
            readSelection.Reach();  // the GUI thread reads the selection here
            if (then == Then::Escape) {
                runOnGui([&] { context_->ClearSelected(true); });
            } else {
                runOnGui([&] { erased = SelectedIds(); });
                VexlorTransaction* erase = drawing.StartTransaction();
                for (int id : erased)
                    erase->Erase(id);
                erase->Commit();
            }
            done = true;
        });
        ServeGuiCallsUntil(committed);
        ASSERT_TRUE(readSelection.WaitReached());
        EXPECT_EQ(SelectedIds(), lines);
        EXPECT_FALSE(pairs->Settled());  // batches of the new look still wait for their turns
        readSelection.Open();
        ServeGuiCallsUntil(done);
        worker.join();

        if (then == Then::Escape) {
            EXPECT_TRUE(SelectedIds().empty());
            int turnsWithASelection = 0;
            while (!pairs->Settled()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                turnsWithASelection += !SelectedIds().empty();
            }
            EXPECT_EQ(turnsWithASelection, 0);
            for (int id : lines)
                EXPECT_TRUE(pairs->BatchOf(id)->Look().colour.IsEqual(ToQuantityColor(Color(255, 0, 0))));
        } else {
            EXPECT_EQ(erased, lines);
            for (int id : lines)
                EXPECT_TRUE(drawing.GetObjectPtr(id)->IsErased()) << "line " << id;
            EXPECT_TRUE(SelectedIds().empty());
            EXPECT_TRUE(WaitSettled(*pairs));
            EXPECT_TRUE(SelectedIds().empty());
        }
        drawing.SetDisplay(nullptr);
    }
}

}  // namespace
