// The shared graphic driver without a display: headless form, counting, factory.
#include <gtest/gtest.h>

#include "interaction/GraphicDriver.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_Light.hxx>

#include <memory>

class GraphicDriverTest : public testing::Test {
protected:
    // The factory is process-wide state, so it is reset after every test to keep a factory set in
    // one test out of the later ones.
    void TearDown() override { GraphicDriver::SetFactory(nullptr); }
};

TEST_F(GraphicDriverTest, WithoutAnXDisplayTheDefaultIsHeadlessAndStillDisplaysAndSelects)
{
    GraphicDriver::Lease lease;
    ASSERT_FALSE(lease.Driver().IsNull());
    // The default driver is headless, shown by it having no display connection, yet it still
    // displays and selects below.
    EXPECT_TRUE(lease.Driver()->GetDisplayConnection().IsNull());

    Handle(V3d_Viewer) viewer = GraphicDriver::CreateViewer(lease.Driver());
    Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
    Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    context->Display(box, false);
    context->SetSelected(box, false);
    EXPECT_TRUE(context->IsDisplayed(box));
    EXPECT_EQ(context->NbSelected(), 1);
    // Empties the context before the context, viewer and lease go out of scope.
    context->RemoveAll(false);
}

// Each lease counts as one user, and all live leases share one driver. a is held through
// unique_ptr so it can be released in the middle of the scope, leaving b as the only user. After
// the last lease, Current is null.
TEST_F(GraphicDriverTest, LiveUsersShareOneDriverAndTheLastReleasesIt)
{
    Handle(Graphic3d_GraphicDriver) first;
    {
        auto a = std::make_unique<GraphicDriver::Lease>();
        GraphicDriver::Lease b;
        EXPECT_EQ(GraphicDriver::LiveUsers(), 2);
        EXPECT_EQ(a->Driver(), b.Driver());
        first = a->Driver();
        a.reset();
        EXPECT_EQ(GraphicDriver::LiveUsers(), 1);
        EXPECT_EQ(GraphicDriver::Current(), first);
    }
    EXPECT_EQ(GraphicDriver::LiveUsers(), 0);
    EXPECT_TRUE(GraphicDriver::Current().IsNull());

    GraphicDriver::Lease next;  // `first` still alive, so a new driver has a new address
    EXPECT_NE(next.Driver(), first);
}

// Two leases alive at once call the factory once. Once both are released, the next lease calls it
// again.
TEST_F(GraphicDriverTest, TheFactoryIsAskedOncePerCreation)
{
    int made = 0;
    GraphicDriver::SetFactory([&] {
        ++made;
        return GraphicDriver::CreateHeadless();
    });
    {
        GraphicDriver::Lease a, b;
        EXPECT_EQ(made, 1);
    }
    GraphicDriver::Lease c;
    EXPECT_EQ(made, 2);
}

// CreateOnQtDisplay must throw Standard_Failure here, where no X display is available.
TEST_F(GraphicDriverTest, OnQtDisplayRefusesAPlatformWithoutX)
{
    EXPECT_THROW(GraphicDriver::CreateOnQtDisplay(), Standard_Failure);
}

// A new viewer starts with a view size of 1000, the V3d_XposYnegZpos projection, a GRAY30
// background, computed mode on, and every light it defines active.
TEST_F(GraphicDriverTest, ViewersCarryTheDrawingDefaults)
{
    GraphicDriver::Lease lease;
    Handle(V3d_Viewer) viewer = GraphicDriver::CreateViewer(lease.Driver());
    EXPECT_DOUBLE_EQ(viewer->DefaultViewSize(), 1000.);
    EXPECT_EQ(viewer->DefaultViewProj(), V3d_XposYnegZpos);
    EXPECT_EQ(viewer->DefaultBackgroundColor().Name(), Quantity_NOC_GRAY30);
    EXPECT_TRUE(viewer->DefaultComputedMode());
    EXPECT_FALSE(viewer->DefinedLights().IsEmpty());
    EXPECT_EQ(viewer->ActiveLights().Extent(), viewer->DefinedLights().Extent());
}
