// The store's display synchronisation against a real interactive context.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_PointAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <V3d_Viewer.hxx>

#include <atomic>
#include <thread>

#include "DatabaseTestKit.h"
#include "common/TestUtil.h"
#include "database/ContextDisplaySink.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "support/GuiThread.h"

namespace {

// A viewer without views: the null display connection needs no window.
Handle(AIS_InteractiveContext) NewContext()
{
    // The driver is static, so it is built once and shared by every context for the rest of the
    // run.
    static Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    return new AIS_InteractiveContext(viewer);
}

// Counts calls that reach the context from any thread but the GUI thread.
class ThreadCheckingSink : public ContextDisplaySink {
public:
    using ContextDisplaySink::ContextDisplaySink;
    // Each override counts the call on the thread's counter and then forwards it unchanged, so the
    // sink still shows objects.
    bool IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const override
    {
        note();
        return ContextDisplaySink::IsDisplayed(obj);
    }
    void Display(const Handle(AIS_InteractiveObject)& obj) override
    {
        note();
        ContextDisplaySink::Display(obj);
    }
    void Redisplay(const Handle(AIS_InteractiveObject)& obj) override
    {
        note();
        ContextDisplaySink::Redisplay(obj);
    }
    void Remove(const Handle(AIS_InteractiveObject)& obj) override
    {
        note();
        ContextDisplaySink::Remove(obj);
    }
    void Update() override
    {
        note();
        ContextDisplaySink::Update();
    }

    // These are atomic because both the worker and the GUI thread may reach the sink.
    mutable std::atomic<int> onGui{0}, offGui{0};

private:
    // Increments whichever counter matches the calling thread.
    void note() const { ++(IsGuiThread() ? onGui : offGui); }
};

// Records where its display object was built.
class ThreadNotingPoint : public DbCloneable<ThreadNotingPoint, TestPoint> {
public:
    using DbCloneable::DbCloneable;
    Handle(AIS_InteractiveObject) BuildPresentation() override
    {
        // The flag is sticky: once a build runs off the GUI thread, later GUI builds do not clear
        // it.
        builtOffGui = builtOffGui || !IsGuiThread();
        return TestPoint::BuildPresentation();
    }
    bool builtOffGui = false;
};

class ContextDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        // The context is attached before the first commit, so that commit shows both points.
        // byLayer keeps the default layer, which the tests switch as "0".
        db.SetContext(context);
        VexlorTransaction* t = db.StartTransaction();
        t->Add(std::make_unique<VexlorLayer>("Other"));
        byLayer = t->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
        auto other = std::make_unique<TestPoint>(gp_Pnt(2, 0, 0));
        other->SetLayer(t->FindLayer("Other"));
        onOther = t->Add(std::move(other));
        ASSERT_TRUE(t->Commit());
    }
    // Detaches the display before the fixture's members are destroyed.
    void TearDown() override { db.SetDisplay(nullptr); }
    Handle(AIS_InteractiveObject) prs(int id) { return db.GetObjectPtr(id)->GetPresentation(); }
    bool shown(int id) { return context->IsDisplayed(prs(id)); }
    void setLayerOn(const char* name, bool on)
    {
        VexlorTransaction* t = db.StartTransaction();
        t->SetLayerOn(name, on);
        ASSERT_TRUE(t->Commit());
    }

    // Declared before db, so the context is built first and destroyed last.
    Handle(AIS_InteractiveContext) context = NewContext();
    VexlorDatabase db;
    int byLayer = -1, onOther = -1;
};

TEST_F(ContextDisplay, TurningALayerOffRemovesItsEntitiesAndOnRestoresThem)
{
    ASSERT_TRUE(shown(byLayer));
    ASSERT_TRUE(shown(onOther));
    setLayerOn("0", false);
    EXPECT_FALSE(shown(byLayer));
    EXPECT_TRUE(shown(onOther));
    setLayerOn("0", true);
    EXPECT_TRUE(shown(byLayer));
    EXPECT_TRUE(shown(onOther));
    AIS_ListOfInteractive all;
    context->DisplayedObjects(all);
    // Only the two points are displayed. The layers add no objects, and turning "0" back on did
    // not show byLayer twice.
    EXPECT_EQ(all.Size(), 2);
    EXPECT_EQ(EntityIdOf(prs(byLayer)), byLayer);
}

TEST_F(ContextDisplay, RestylingOneEntityLeavesTheContextDefaultsAlone)
{
    const Handle(Prs3d_Drawer)& defaults = context->DefaultDrawer();
    const Quantity_Color lineColour = defaults->LineAspect()->Aspect()->Color();
    const Quantity_Color wireColour = defaults->WireAspect()->Aspect()->Color();
    const Quantity_Color pointColour = defaults->PointAspect()->Aspect()->Color();
    const Quantity_Color shadingColour = defaults->ShadingAspect()->Color();

    VexlorTransaction* t = db.StartTransaction();
    auto* e = static_cast<VexlorEntity*>(t->GetWrite(byLayer));
    e->SetColor(Color(255, 0, 0));
    e->SetLinetype(t->FindLinetype("HIDDEN"));
    ASSERT_TRUE(t->Commit());

    const Handle(Prs3d_Drawer)& own = prs(byLayer)->Attributes();
    // The HIDDEN linetype makes this entity's own line and wire aspects dashed, while the context
    // defaults checked below keep solid lines and their colours.
    EXPECT_EQ(own->LineAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    EXPECT_EQ(own->WireAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    EXPECT_EQ(defaults->LineAspect()->Aspect()->Type(), Aspect_TOL_SOLID);
    EXPECT_EQ(defaults->WireAspect()->Aspect()->Type(), Aspect_TOL_SOLID);
    EXPECT_TRUE(defaults->LineAspect()->Aspect()->Color().IsEqual(lineColour));
    EXPECT_TRUE(defaults->WireAspect()->Aspect()->Color().IsEqual(wireColour));
    EXPECT_TRUE(defaults->PointAspect()->Aspect()->Color().IsEqual(pointColour));
    EXPECT_TRUE(defaults->ShadingAspect()->Color().IsEqual(shadingColour));

    const Handle(Prs3d_Drawer)& untouched = prs(onOther)->Attributes();
    EXPECT_EQ(untouched->LineAspect()->Aspect()->Type(), Aspect_TOL_SOLID);
    // The entity left untouched keeps solid lines and the white wire colour.
    EXPECT_TRUE(untouched->WireAspect()->Aspect()->Color().IsEqual(ToQuantityColor(Color::White())));
}

TEST_F(ContextDisplay, AWorkersCommitReachesTheContextOnlyOnTheGuiThread)
{
    auto sink = std::make_shared<ThreadCheckingSink>(context);
    db.SetDisplay(sink);
    // onGui is reset after attaching, so the later check counts only calls made after this point.
    sink->onGui = 0;

    std::atomic<bool> done{false};
    int added = -1;
    bool workerWasGui = true;
    std::thread worker([&] {
        workerWasGui = IsGuiThread();
        VexlorTransaction* t = db.StartTransaction();
        added = t->Add(std::make_unique<ThreadNotingPoint>(gp_Pnt(3, 0, 0)));
        t->Commit();
        done = true;
    });
    // This thread pumps GUI events while the worker commits. It joins whether or not the pump
    // finished, so the thread is never left joinable when the ASSERT below returns.
    const bool finished = PumpUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);

    EXPECT_FALSE(workerWasGui);
    EXPECT_EQ(sink->offGui.load(), 0);
    EXPECT_GT(sink->onGui.load(), 0);
    // The new point's presentation was built on the GUI thread, even though it was added and
    // committed on the worker.
    EXPECT_FALSE(static_cast<ThreadNotingPoint*>(db.GetObjectPtr(added))->builtOffGui);
    EXPECT_TRUE(shown(added));
}

TEST_F(ContextDisplay, MovingToAnotherContextTakesEveryObjectAlong)
{
    Handle(AIS_InteractiveContext) second = NewContext();
    // Switching contexts removes every object from the old context and shows it in the new one.
    db.SetContext(second);
    EXPECT_FALSE(shown(byLayer));
    EXPECT_TRUE(second->IsDisplayed(prs(byLayer)));
    EXPECT_TRUE(second->IsDisplayed(prs(onOther)));
    // A null context leaves nothing displayed and clears the display entirely.
    db.SetContext(nullptr);
    EXPECT_FALSE(second->IsDisplayed(prs(byLayer)));
    EXPECT_EQ(db.GetDisplay(), nullptr);
}

TEST_F(ContextDisplay, DisplayTakesAnObjectStillShownInAnotherContext)
{
    Handle(AIS_InteractiveContext) second = NewContext();
    Handle(AIS_InteractiveObject) obj = prs(byLayer);
    ContextDisplaySink there(second);
    // Displaying an object that another context still shows does not throw, and it moves the
    // object across.
    ASSERT_NO_THROW(there.Display(obj));
    EXPECT_TRUE(second->IsDisplayed(obj));
    EXPECT_FALSE(context->IsDisplayed(obj));
    // Removing through a context that does not show the object leaves it alone.
    ContextDisplaySink(context).Remove(obj);
    EXPECT_TRUE(second->IsDisplayed(obj));
}

}  // namespace
