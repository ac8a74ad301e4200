// The check that a drawing's display shows exactly its live entities on layers
// that are on, against a real interactive context.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"

namespace {

Handle(AIS_InteractiveContext) NewContext()
{
    static Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    return new AIS_InteractiveContext(viewer);
}

class DisplayCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        line = t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)));
        point = t->Add(std::make_unique<VexlorLine>(gp_Pnt(2, 2, 0), gp_Pnt(2, 2, 0)));  // nothing to draw
        box = t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(1, 2, 3).Shape()));
        ASSERT_TRUE(t->Commit());
    }
    void TearDown() override { db.SetDisplay(nullptr); }

    std::vector<QString> Check() { return CheckDisplay(db, *display); }
    static bool Mentions(const std::vector<QString>& faults, const char* text)
    {
        for (const QString& f : faults)
            if (f.contains(QLatin1String(text)))
                return true;
        return false;
    }

    Handle(AIS_InteractiveContext) context = NewContext();
    std::shared_ptr<DrawingDisplay> display = std::make_shared<DrawingDisplay>(context);
    VexlorDatabase db;
    int line = -1, point = -1, box = -1;
};

TEST_F(DisplayCheckTest, WhatTheTransactionsShowPasses)
{
    EXPECT_TRUE(Check().empty());
    VexlorTransaction* t = db.StartTransaction();
    t->Erase(line);
    t->SetLayerOn("0", false);
    ASSERT_TRUE(t->Commit());
    EXPECT_TRUE(Check().empty());
    ASSERT_TRUE(db.Undo());
    EXPECT_TRUE(Check().empty());
}

TEST_F(DisplayCheckTest, AnErasedEntityStillShownIsFound)
{
    db.GetObjectPtr(box)->SetErased(true);  // behind the display's back
    EXPECT_TRUE(Mentions(Check(), "is shown but is erased"));
}

TEST_F(DisplayCheckTest, AnEntityShownOnALayerThatIsOffIsFound)
{
    static_cast<VexlorLayer*>(db.GetObjectPtr(db.GetObjectPtr(line)->GetLayer()))->On = false;
    EXPECT_TRUE(Mentions(Check(), "on a layer that is off"));
}

TEST_F(DisplayCheckTest, ALiveEntityNotShownIsFound)
{
    display->Batch([&] { display->Hide(line); });
    EXPECT_TRUE(Mentions(Check(), "not shown"));
    display->Batch([&] { display->Hide(box); });
    EXPECT_EQ(Check().size(), 2u);
}

}  // namespace
