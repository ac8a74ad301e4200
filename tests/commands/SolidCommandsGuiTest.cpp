// BOX, SPHERE and CONE driven by typed input: prompts, the solids they add,
// refused sizes, remembered sizes, Esc and undo steps.
#include "SolidCommandFixture.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// Adds nothing to SolidCommandFixture, so every test below gets a fresh drawing with the solid
// commands registered and its own suite name.
class SolidCommandsGuiTest : public SolidCommandFixture {};

TEST_F(SolidCommandsGuiTest, BoxStandsOnTheUcsCentredOnTheSegment)
{
    // Taken before the command so the two boxes below can be checked as exactly two new undo
    // steps.
    const int undo = Db().GetUndoCount();
    Start(&BoxCommand, "Box base : ");
    Reply("10", "Box height : ");
    Reply("5", "Start point : ");
    Reply("0,0,0", "End point : ");
    Reply("20,0,0", "Start point : ");
    // Only one shape exists, so index 0 is the box just made: 20 long along the segment, 10 wide,
    // 5 high.
    ASSERT_EQ(ShapeIds().size(), 1u);
    const TopoDS_Shape box = ShapeOf(ShapeIds()[0]);
    // Volume 20·10·5 = 1000.
    EXPECT_NEAR(VolumeOf(box), 20 * 10 * 5, 1e-6);
    double x0, y0, z0, x1, y1, z1;
    // The segment gives x from 0 to 20, the width 10 is centred across it as y from −5 to 5, and
    // the height rises along the UCS Z from 0 to 5.
    BoundsOf(box).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(y0, -5, 1e-6);
    EXPECT_NEAR(z0, 0, 1e-6);
    EXPECT_NEAR(x1, 20, 1e-6);
    EXPECT_NEAR(y1, 5, 1e-6);
    EXPECT_NEAR(z1, 5, 1e-6);

    // The same sizes for the next box; each box is its own undo step.
    Reply("0,20,0", "End point : ");
    // A segment along Y from y 20 to 40, using the same width and height without asking for them
    // again, because the prompt returns straight to Start point.
    Reply("0,40,0", "Start point : ");
    EXPECT_EQ(ShapeIds().size(), 2u);
    EXPECT_EQ(Db().GetUndoCount(), undo + 2);
    // StoredValue reads these keys through a transaction it aborts, so the check itself adds no
    // undo step.
    EXPECT_EQ(StoredValue("BoxWidth").toDouble(), 10.);
    EXPECT_EQ(StoredValue("BoxHeight").toDouble(), 5.);
    // An empty line at Start point ends the command with true, where Esc gives false.
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SolidCommandsGuiTest, SizesAreOfferedAgainInTheNextRunAndAfterAReload)
{
    Start(&BoxCommand, "Box base : ");
    Reply("12.5", "Box height : ");
    Reply("3", "Start point : ");
    Reply("0,0,0", "End point : ");
    Reply("10,0,0", "Start point : ");
    // Esc ends the command with false, yet the box already made stays in the drawing.
    Escape();
    EXPECT_EQ(Finished(), 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("sizes.vxd");
    // Saving, closing and reopening proves the sizes come back from the file rather than from
    // memory.
    ASSERT_TRUE(doc->SaveAs(file));
    CloseDocument();
    OpenDocument();
    ASSERT_TRUE(doc->Open(file));
    // The remembered sizes appear in brackets, and the empty replies below take them.
    Start(&BoxCommand, "Box base (12.5) : ");
    Reply("", "Box height (3) : ");
    Reply("", "Start point : ");
    Reply("0,0,0", "End point : ");
    Reply("4,0,0", "Start point : ");
    // The box from before the reload plus the new one, which is 4 long, 12.5 wide and 3 high:
    // volume 150.
    ASSERT_EQ(ShapeIds().size(), 2u);
    EXPECT_NEAR(Volume(ShapeIds()[1]), 4 * 12.5 * 3, 1e-6);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(SolidCommandsGuiTest, AnEmptyHeightAsksForTheBaseAgain)
{
    Start(&BoxCommand, "Box base : ");
    Reply("10", "Box height : ");
    // Now the width has a default, which an empty input takes.
    Reply("", "Box base (10) : ");
    // The empty line takes the width 10. The height is asked again still without a default,
    // because none was ever given.
    Reply("", "Box height : ");
    Escape();
    EXPECT_EQ(Finished(), 0);
    // Nothing was built, so there is no shape.
    EXPECT_TRUE(ShapeIds().empty());
}

TEST_F(SolidCommandsGuiTest, SphereOfTypedRadius)
{
    Start(&SphereCommand, "Sphere center : ");
    Reply("1,2,3", "Sphere radius : ");
    // After each sphere the centre is asked again, so spheres repeat until Esc or an empty line.
    Reply("5", "Sphere center : ");
    ASSERT_EQ(ShapeIds().size(), 1u);
    // 4/3·π·5³ ≈ 523.6; the looser 1e-3 allows for the kernel's volume integration.
    EXPECT_NEAR(Volume(ShapeIds()[0]), 4. / 3. * M_PI * 125, 1e-3);
    EXPECT_EQ(StoredValue("SphereRadius").toDouble(), 5.);
    // The default for the next sphere.
    // Taken as the default, the radius stays exactly as typed, whichever way the
    // cursor lies from the centre (measured back along it, 5 would lose its last bit).
    Reply("20,0,0", "Sphere radius (5) : ");
    // The empty reply takes the default radius 5 for a sphere at 20,0,0.
    Reply("", "Sphere center : ");
    EXPECT_EQ(ShapeIds().size(), 2u);
    EXPECT_EQ(StoredValue("SphereRadius").toDouble(), 5.);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(SolidCommandsGuiTest, AnEmptySphereRadiusWithoutDefaultEndsTheCommand)
{
    Start(&SphereCommand, "Sphere center : ");
    Reply("0,0,0", "Sphere radius : ");
    Type("");
    // With no default radius, the empty line ends the command rather than asking again, and the
    // command returns true.
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SolidCommandsGuiTest, ConeWithTypedHeightRisesAlongUcsZ)
{
    Start(&ConeCommand, "Cone base center : ");
    Reply("0,0,0", "Cone base radius : ");
    // The bare 30 at the top-centre request is read as a height along the UCS Z from the base.
    // This is why Reply keeps the cursor away from the base.
    Reply("10", "Cone top center or height : ");
    Reply("30", "Cone top radius : ");
    // A top radius of 0 gives a pointed cone.
    Reply("0", "Cone base center : ");
    ASSERT_EQ(ShapeIds().size(), 1u);
    const TopoDS_Shape cone = ShapeOf(ShapeIds()[0]);
    // π·10²·30/3 ≈ 3141.6, with its apex at z 30.
    EXPECT_NEAR(VolumeOf(cone), M_PI * 100 * 30 / 3, 1e-3);
    double x0, y0, z0, x1, y1, z1;
    BoundsOf(cone).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 0, 1e-6);
    EXPECT_NEAR(z1, 30, 1e-6);
    EXPECT_EQ(StoredValue("ConeBaseRadius").toDouble(), 10.);
    EXPECT_EQ(StoredValue("ConeTopRadius").toDouble(), 0.);
    EXPECT_EQ(StoredValue("ConeHeight").toDouble(), 30.);

    // A truncated cone to a picked top centre, with the remembered radii.
    Reply("50,0,0", "Cone base radius (10) : ");
    Reply("", "Cone top center or height (30) : ");
    // The top centre 50,0,20 above the base 50,0,0 gives a height of 20, with the default base
    // radius 10 and the top radius 5 that follows.
    Reply("50,0,20", "Cone top radius (0) : ");
    Reply("5", "Cone base center : ");
    ASSERT_EQ(ShapeIds().size(), 2u);
    // Frustum volume π·h/3·(R²+R·r+r²) = π·20/3·(100+50+25) ≈ 3665.2.
    EXPECT_NEAR(Volume(ShapeIds()[1]), M_PI * 20 / 3 * (100 + 50 + 25), 1e-3);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SolidCommandsGuiTest, SizesTypedWithoutTheMouse)
{
    Start(&ConeCommand, "Cone base center : ");
    // ReplyTyped never moves the mouse, so the same replies as the cone test must still yield the
    // same cone.
    ReplyTyped("0,0,0", "Cone base radius : ");
    ReplyTyped("10", "Cone top center or height : ");
    ReplyTyped("30", "Cone top radius : ");
    ReplyTyped("0", "Cone base center : ");
    ASSERT_EQ(ShapeIds().size(), 1u);
    EXPECT_NEAR(VolumeOf(ShapeOf(ShapeIds()[0])), M_PI * 100 * 30 / 3, 1e-3);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

// Sizes the kernel refuses (or a sphere it would build degenerate) give the
// command's message, add nothing and ask the first point again.
TEST_F(SolidCommandsGuiTest, RefusedSizesGiveTheirMessages)
{
    struct Case {
        const char* name;
        bool (*command)(VexlorDocument*);
        std::vector<std::pair<const char*, const char*>> steps;  // line, next prompt
        const char* message;
    };
    // Each case lists the replies that lead to the refused size and the message the command must
    // log for it.
    const Case cases[] = {
        {"box end on start", &BoxCommand,
         {{"10", "Box height : "}, {"5", "Start point : "}, {"3,3,0", "End point : "}, {"3,3,0", "Start point : "}},
         "*INVALID BOX*"},
        // Sizes a box cannot have are refused where they are typed and never offered again.
        {"box of width 0", &BoxCommand, {{"0", "Box base : "}}, "*INVALID BOX*"},
        {"box of negative width", &BoxCommand, {{"-10", "Box base : "}}, "*INVALID BOX*"},
        {"box of negative height", &BoxCommand, {{"10", "Box height : "}, {"-5", "Box base (10) : "}},
         "*INVALID BOX*"},
        {"sphere of radius 0", &SphereCommand, {{"0,0,0", "Sphere radius : "}, {"0", "Sphere center : "}},
         "*INVALID SPHERE*"},
        {"cone top on the UCS X axis", &ConeCommand,
         {{"0,0,0", "Cone base radius : "},
          {"10", "Cone top center or height : "},
          {"20,0,0", "Cone top radius : "},
          {"5", "Cone base center : "}},
         "*INVALID CONE*"},
        {"cone with equal radii", &ConeCommand,
         {{"0,0,0", "Cone base radius : "},
          {"10", "Cone top center or height : "},
          {"30", "Cone top radius : "},
          {"10", "Cone base center : "}},
         "*INVALID CONE*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one document, so the undo count is taken afresh for each case.
        const int undo = Db().GetUndoCount();
        Start(c.command);
        // Start was given no first prompt, so this waits until any request replaces the idle
        // "Command>".
        ASSERT_TRUE(PumpUntil([&] { return Prompt() != "Command>" && !Prompt().isEmpty(); }));
        for (const auto& [line, next] : c.steps)
            Reply(line, next);
        // A refused size asks its request again: the prompt alone does not show it was read.
        EXPECT_TRUE(PumpUntil([&] { return LastLog() == c.message; })) << LastLog().toStdString();
        // No shape and no undo step. Not even the accepted width 10 of the negative-height case is
        // stored, because no box was made.
        EXPECT_TRUE(ShapeIds().empty());
        EXPECT_EQ(Db().GetUndoCount(), undo);
        EXPECT_FALSE(StoredValue("BoxWidth").isValid());
        EXPECT_FALSE(StoredValue("BoxHeight").isValid());
        // The command is still waiting at its first request, so Esc ends it with false before the
        // next case starts.
        Escape();
        EXPECT_EQ(Finished(), 0);
    }
}

// Esc at any request ends the command with false and keeps what it made.
TEST_F(SolidCommandsGuiTest, EscReturnsFalseAndKeepsCommittedSolids)
{
    struct Case {
        const char* name;
        bool (*command)(VexlorDocument*);
        std::vector<std::pair<const char*, const char*>> steps;
        // How many solids the case commits before Esc; those must survive it.
        int solids;
    };
    const Case cases[] = {
        {"box at the base", &BoxCommand, {}, 0},
        {"box at the end point", &BoxCommand,
         {{"10", "Box height : "}, {"5", "Start point : "}, {"0,0,0", "End point : "}}, 0},
        {"box after one box", &BoxCommand,
         {{"10", "Box height : "}, {"5", "Start point : "}, {"0,0,0", "End point : "}, {"9,0,0", "Start point : "}},
         1},
        {"sphere at the radius", &SphereCommand, {{"0,0,0", "Sphere radius : "}}, 0},
        {"cone at the top radius", &ConeCommand,
         {{"0,0,0", "Cone base radius : "}, {"10", "Cone top center or height : "}, {"5", "Cone top radius : "}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before each case because the cases share the document: "box after one box"
        // leaves a box behind for the cases that follow.
        const size_t before = ShapeIds().size();
        Start(c.command);
        ASSERT_TRUE(PumpUntil([&] { return Prompt() != "Command>" && !Prompt().isEmpty(); }));
        for (const auto& [line, next] : c.steps)
            Reply(line, next);
        Escape();
        EXPECT_EQ(Finished(), 0);
        EXPECT_EQ(ShapeIds().size(), before + size_t(c.solids));
    }
}

// Every solid command answers to its name with its first prompt.
TEST_F(SolidCommandsGuiTest, TheCommandsAreRegisteredUnderTheirNames)
{
    // Each command name paired with the first prompt it must show.
    const std::pair<const char*, const char*> cases[] = {
        {"box", "Box base : "},
        {"sphere", "Sphere center : "},
        {"cone", "Cone base center : "},
        {"extrude", "Select objects : "},
        {"union", "Select objects : "},
        {"subtract", "Select objects to subtract from : "},
        {"intersect", "Select objects : "},
        {"interfere", "Select first set of solids : "},
        {"simp", "Select solids to simplify : "},
        {"slice", "Select objects : "},
        {"section", "Select objects : "},
        {"unifyfaces", "Select objects : "},
        {"fixshape", "Select objects : "},
        {"separate", "Select objects : "},
    };
    for (const auto& [name, prompt] : cases) {
        SCOPED_TRACE(name);
        Type(name);
        EXPECT_TRUE(WaitForPrompt(prompt)) << Prompt().toStdString();
        Escape();
        // Waiting until the command has ended makes the next name start a new command instead of
        // answering the cancelled one's prompt.
        EXPECT_TRUE(WaitIdle());
    }
}

}  // namespace
