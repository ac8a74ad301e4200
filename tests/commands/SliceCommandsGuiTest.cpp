// SLICE, SECTION, SEPARATE, UNIFYFACES and FIXSHAPE over 10^3 boxes.
#include "SolidCommandFixture.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "database/VexlorLine.h"
#include "database/VexlorRegion.h"

namespace {

// The keep prompt of SLICE: a point picks one side, and an empty answer keeps both.
const char* const kKeepPrompt = "Point on side to keep or <enter> for both sides : ";

// Each test starts from a 10×10×10 box at the origin with volume 1000, held in box.
class SliceCommandsGuiTest : public SolidCommandFixture {
protected:
    void SetUp() override
    {
        SolidCommandFixture::SetUp();
        box = AddBox(gp_Pnt(0, 0, 0), 10, 10, 10);
    }
    // Waits until the prompt contains part and reports the prompt actually shown on failure. It
    // returns the result so callers can ASSERT on it.
    bool WaitForPromptWith(const QString& part)
    {
        const bool ok = PumpUntil([&] { return Prompt().contains(part); });
        EXPECT_TRUE(ok) << "waiting for '" << part.toStdString() << "', got '" << Prompt().toStdString() << "'";
        return ok;
    }
    // The plane x = c (normal +X) by three typed points, then waits for `next`.
    void PlaneAtX(double c, const QString& next)
    {
        const QString x = QString::number(c);
        ASSERT_TRUE(WaitForPromptWith("Origin point"));
        Type(x + ",0,0");
        ASSERT_TRUE(WaitForPromptWith("Point on x axis"));
        Type(x + ",1,0");
        ASSERT_TRUE(WaitForPromptWith("Point on y axis"));
        Type(x + ",0,1");
        ASSERT_TRUE(WaitForPromptWith(next));
    }
    // The plane through three typed points (origin, on its X axis, on its Y axis).
    void PlaneThrough(const char* origin, const char* onX, const char* onY, const QString& next)
    {
        ASSERT_TRUE(WaitForPromptWith("Origin point"));
        Type(origin);
        ASSERT_TRUE(WaitForPromptWith("Point on x axis"));
        Type(onX);
        ASSERT_TRUE(WaitForPromptWith("Point on y axis"));
        Type(onY);
        ASSERT_TRUE(WaitForPromptWith(next));
    }
    // Splits ShapeIds by whether the entity is a VexlorRegion: true gives the section regions and
    // false gives the solids.
    std::vector<int> IdsOf(bool regions)
    {
        std::vector<int> ids;
        for (int id : ShapeIds())
            if ((dynamic_cast<VexlorRegion*>(Db().GetObjectPtr(id)) != nullptr) == regions)
                ids.push_back(id);
        return ids;
    }
    int box = -1;
};

TEST_F(SliceCommandsGuiTest, SliceKeepsTheSideOfThePointAndRefusesAPointOnThePlane)
{
    const int undo = Db().GetUndoCount();
    Select({box});
    Start(&SliceCommand);
    PlaneAtX(5, kKeepPrompt);
    // (5,3,3) lies on the plane x = 5, so it is refused and the keep prompt stays.
    Type("5,3,3");
    EXPECT_TRUE(PumpUntil([&] { return LastLog() == "Keep point is on cut plane - *invalid*"; }));
    EXPECT_EQ(Prompt(), kKeepPrompt);
    // (2,5,5) is on the x < 5 side. The box keeps its id, now half its size: volume 500 and
    // greatest x of 5.
    Reply("2,5,5", "Select objects : ");
    ASSERT_EQ(ShapeIds().size(), 1u);
    EXPECT_NEAR(Volume(box), 500, 1e-6);
    double x0, y0, z0, x1, y1, z1;
    BoundsOf(ShapeOf(box)).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x1, 5, 1e-6);
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    // The empty answer at "Select objects : " ends the command; Finished gives 1 for this and 0
    // after Escape.
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, SliceKeepingBothSidesCopiesTheAttributes)
{
    const int layer = AddLayer("PARTS");
    {
        VexlorTransaction* t = Db().StartTransaction();
        // The box is put on layer PARTS before slicing, so both halves can be checked for it.
        t->GetWrite(box)->SetLayer(layer);
        t->Commit();
    }
    Select({box});
    Start(&SliceCommand);
    PlaneAtX(5, kKeepPrompt);
    // An empty keep answer keeps both halves, each of volume 500 and on PARTS.
    Reply("", "Select objects : ");
    const std::vector<int> ids = ShapeIds();
    ASSERT_EQ(ids.size(), 2u);
    for (int id : ids) {
        EXPECT_NEAR(Volume(id), 500, 1e-6);
        EXPECT_EQ(LayerOf(id), layer);
    }
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(SliceCommandsGuiTest, APlaneThatMissesSkipsTheSolid)
{
    Select({box});
    Start(&SliceCommand);
    // x = 50 lies past the box's 0..10, so the slice skips it and logs the skip.
    PlaneAtX(50, kKeepPrompt);
    Reply("", "Select objects : ");
    EXPECT_TRUE(LogHas("skipped 1 objects not intersecting plane"));
    ASSERT_EQ(ShapeIds().size(), 1u);
    EXPECT_NEAR(Volume(box), 1000, 1e-6);
    // Keeping either side of a plane that misses changes nothing either.
    for (const char* keep : {"60,0,0", "0,0,0"}) {
        Select({box});
        // With a selection made, the empty answer at the select prompt takes it and asks for a
        // plane again.
        Type("");
        PlaneAtX(50, kKeepPrompt);
        Reply(keep, "Select objects : ");
        ASSERT_EQ(ShapeIds().size(), 1u);
        EXPECT_NEAR(Volume(box), 1000, 1e-6);
        // The skip lines add up: one from the first pass, then two after "60,0,0" and three after
        // "0,0,0".
        EXPECT_EQ(Log().filter("skipped 1 objects not intersecting plane").size(), keep[0] == '6' ? 2 : 3);
    }
    Escape();
    EXPECT_EQ(Finished(), 0);
}

// Solids whose axis-aligned box a plane crosses while the solid itself lies
// wholly on one side: keeping that side is no slice.
TEST_F(SliceCommandsGuiTest, APlaneAcrossTheBoxButPastTheSolidSkipsIt)
{
    gp_Trsf turn, place;
    // A 45° turn about Z, then a move of 100 in X, give the "turned box" case.
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4);
    place.SetTranslation(gp_Vec(100, 0, 0));
    struct Case {
        const char* name;
        TopoDS_Shape solid;
        const char *origin, *onX, *onY;  // the plane
    };
    // Sphere: the plane x+y+z = 110 crosses its box corner (105,5,5), whose sum is 115, but it
    // lies 10/√3 ≈ 5.77 from the centre, more than the radius of 5. Cone: the solid's greatest
    // x+y+z is 110, at the apex, below 116. Turned box: the plane is x+y = 109, and the solid's
    // greatest x+y is about 107.07.
    const Case cases[] = {
        {"sphere", BRepPrimAPI_MakeSphere(gp_Pnt(100, 0, 0), 5).Solid(), "110,0,0", "100,10,0", "100,0,10"},
        {"cone", BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(100, 0, 0), gp_Dir(0, 0, 1)), 5, 0, 10).Solid(), "116,0,0",
         "100,16,0", "100,0,16"},
        {"turned box", BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Solid(), place * turn)
                           .Shape(),
         "109,0,0", "100,9,0", "109,0,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddEntity(std::make_unique<VexlorShape>(c.solid));
        const double volume = Volume(id);
        const int undo = Db().GetUndoCount();
        const qsizetype skips = Log().filter("skipped 1 objects not intersecting plane").size();
        Select({id});
        Start(&SliceCommand);
        PlaneThrough(c.origin, c.onX, c.onY, kKeepPrompt);
        // (100,0,0) is on the solid's side, so nothing changes and no undo step is added.
        Reply("100,0,0", "Select objects : ");
        EXPECT_EQ(Log().filter("skipped 1 objects not intersecting plane").size(), skips + 1);
        EXPECT_FALSE(IsErased(id));
        EXPECT_NEAR(Volume(id), volume, 1e-6);
        EXPECT_EQ(Db().GetUndoCount(), undo);
        Escape();
        EXPECT_EQ(Finished(), 0);
    }
}

TEST_F(SliceCommandsGuiTest, SectionAddsRegionsAndKeepsTheSelectionForTheNextPlane)
{
    const int other = AddBox(gp_Pnt(0, 20, 0), 10, 10, 10);
    Select({box, other});
    Start(&SectionCommand);
    // SECTION goes straight back to "Origin point", keeping the selection. Each plane adds one
    // region per box: 2, then 4.
    PlaneAtX(5, "Origin point");
    EXPECT_EQ(IdsOf(true).size(), 2u);
    PlaneAtX(2, "Origin point");
    EXPECT_EQ(IdsOf(true).size(), 4u);
    EXPECT_EQ(IdsOf(false).size(), 2u);
    EXPECT_NEAR(Volume(box), 1000, 1e-6);
    // A plane past both boxes adds nothing.
    PlaneAtX(50, "Origin point");
    EXPECT_TRUE(LogHas("skipped 2 objects not intersecting plane"));
    EXPECT_EQ(IdsOf(true).size(), 4u);
    // An empty answer at the origin prompt returns to object selection, and another empty answer
    // ends the command.
    Reply("", "Select objects : ");
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, SeparateSplitsAUnionOfDisjointBoxes)
{
    const int far = AddBox(gp_Pnt(50, 0, 0), 10, 10, 10);
    Select({box, far});
    // The two boxes do not touch, so the union is one entity, kept under box's id, holding two
    // disjoint solids.
    Start(&UnionCommand, "Select objects : ");
    Type("");
    ASSERT_EQ(Finished(), 1);
    ASSERT_EQ(ShapeIds().size(), 1u);

    const int single = AddBox(gp_Pnt(0, 50, 0), 10, 10, 10);
    Select({box, single});
    Start(&SeparateCommand, "Select objects : ");
    const std::vector<int> ids = ShapeIds();
    // The union is replaced by its two boxes, and the single box stays as it is: three solids of
    // 1000 each.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(IsErased(box));
    EXPECT_FALSE(IsErased(single));
    for (int id : ids)
        EXPECT_NEAR(Volume(id), 1000, 1e-6);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

// A compound of one part has nothing to separate: the entity stays itself.
TEST_F(SliceCommandsGuiTest, SeparateLeavesACompoundOfOnePart)
{
    TopoDS_Compound single;
    BRep_Builder builder;
    builder.MakeCompound(single);
    builder.Add(single, BRepPrimAPI_MakeBox(gp_Pnt(0, 50, 0), 10, 10, 10).Solid());
    const int wrapped = AddEntity(std::make_unique<VexlorShape>(single));
    Select({wrapped});
    Start(&SeparateCommand, "Select objects : ");
    // Both ids are unchanged and the entity is still a compound.
    EXPECT_EQ(ShapeIds(), (std::vector<int>{box, wrapped}));
    EXPECT_EQ(ShapeOf(wrapped).ShapeType(), TopAbs_COMPOUND);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, CleanUpCommandsOverCurvesAndSolids)
{
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 50, 0), gp_Pnt(10, 50, 0)));
    // Both commands go through the same checks.
    for (bool (*command)(VexlorDocument*) : {&UnifyFacesCommand, &FixShapeCommand}) {
        const int undo = Db().GetUndoCount();
        Select({line});
        Start(command, "Select objects : ");
        // A line alone gives "No solids selected" and no undo step; the command then asks for
        // objects again.
        EXPECT_EQ(LastLog(), "No solids selected");
        EXPECT_EQ(Db().GetUndoCount(), undo);
        Select({box});
        Type("");
        // The box makes one undo step. A plain box keeps its volume of 1000.
        EXPECT_TRUE(PumpUntil([&] { return Db().GetUndoCount() == undo + 1; }));
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        EXPECT_NEAR(Volume(box), 1000, 1e-6);
        Escape();
        EXPECT_EQ(Finished(), 0);
    }
}

}  // namespace
