// UNION, SUBTRACT, INTERSECT, INTERFERE and SIMP on boxes: messages, what stays
// in the drawing, volumes, undo steps, the duplicate filter and kernel failures.
#include "SolidCommandFixture.h"

#include <Standard_Failure.hxx>

#include "common/PostedEvents.h"
#include "database/VexlorLine.h"

namespace {

// Has the signature of the entries in BooleanOperations() and always throws Standard_Failure, so a
// test that installs it sees how a command handles a kernel exception on every pair it tries.
bool FailingBoolean(const TopoDS_Shape&, const TopoDS_Shape&, TopoDS_Shape&)
{
    throw Standard_Failure("injected");
}

class BooleanCommandsGuiTest : public SolidCommandFixture {
protected:
    void SetUp() override
    {
        SolidCommandFixture::SetUp();
        // Copied before any test replaces an entry and written back in TearDown, so a failing
        // operation installed by one test never reaches the next.
        saved = BooleanOperations();
        // Two 10^3 boxes overlapping in half of each, one far away.
        a = AddBox(gp_Pnt(0, 0, 0), 10, 10, 10);
        // b spans x 5..15, so it shares a 5 x 10 x 10 = 500 block with a: union 1500, intersection
        // 500, a minus b 500. far at x 100 touches neither.
        b = AddBox(gp_Pnt(5, 0, 0), 10, 10, 10);
        far = AddBox(gp_Pnt(100, 0, 0), 10, 10, 10);
        // The only non-solid, used to check that each command discards or rejects it without
        // erasing it.
        line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 50, 0), gp_Pnt(10, 50, 0)));
    }
    void TearDown() override
    {
        SolidCommandFixture::TearDown();
        BooleanOperations() = saved;
    }
    // Runs one cycle on a pre-selection and ends the command at its first prompt.
    void Cycle(bool (*command)(VexlorDocument*), const std::vector<int>& selection, const QString& firstPrompt)
    {
        // A selection made before the command starts answers its first prompt; the empty line then
        // ends the command at the repeated first prompt, and Finished() of 1 is its true result.
        Select(selection);
        Start(command, firstPrompt);
        Type("");
        EXPECT_EQ(Finished(), 1);
    }

    // Zeroed until SetUp copies the live operations into it.
    ShapeBooleans saved{};
    // Ids of the four objects SetUp adds, -1 until then.
    int a = -1, b = -1, far = -1, line = -1;
};

TEST_F(BooleanCommandsGuiTest, UnionFusesIntoTheFirstSolidAndDiscardsTheLine)
{
    // The count before the cycle: the whole union has to add exactly one undo step.
    const int undo = Db().GetUndoCount();
    Cycle(&UnionCommand, {a, b, line}, "Select objects : ");
    EXPECT_TRUE(LogHas("Discarded 1 non-solid objects"));
    // a keeps its id and takes the fused shape: 1000 + 1000 - 500 overlap = 1500; b is erased and
    // the line stays.
    EXPECT_NEAR(Volume(a), 1500, 1e-6);
    EXPECT_TRUE(IsErased(b));
    EXPECT_FALSE(IsErased(line));
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    // One undo brings back both a's own 1000 and the erased b.
    ASSERT_TRUE(Db().Undo());
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
    EXPECT_FALSE(IsErased(b));
}

TEST_F(BooleanCommandsGuiTest, UnionAFailedOperandStaysAndIsCounted)
{
    // With fuse throwing, b is the one operand counted as failed, and neither a nor b changes.
    BooleanOperations().fuse = &FailingBoolean;
    Cycle(&UnionCommand, {a, b}, "Select objects : ");
    EXPECT_TRUE(LogHas("Failed union on 1 objects"));
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
    EXPECT_FALSE(IsErased(b));
}

TEST_F(BooleanCommandsGuiTest, WrongSelectionsAreReportedAndChangeNothing)
{
    struct Case {
        const char* name;
        bool (*command)(VexlorDocument*);
        const char* prompt;
        std::vector<int> selection;
        const char* message;
    };
    // In the intersect row the line is discarded and only one solid is left, so the count message
    // appears, not the no-solids one.
    const Case cases[] = {
        {"union of one solid", &UnionCommand, "Select objects : ", {a}, "Must select at least 2 solids"},
        {"union of a line", &UnionCommand, "Select objects : ", {line}, "No solids selected"},
        {"intersect of one solid", &IntersectCommand, "Select objects : ", {a, line}, "Must select at least 2 solids"},
        {"subtract from a line", &SubtractCommand, "Select objects to subtract from : ", {line}, "No solids selected"},
        {"simplify a line", &SimplifyCommand, "Select solids to simplify : ", {line}, "No solids selected"},
        {"interfere with a line", &InterfereCommand, "Select first set of solids : ", {line}, "No solids selected"},
    };
    const int undo = Db().GetUndoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log lines before this row, so that only its own output is searched.
        const int seen = int(Log().size());
        Cycle(c.command, c.selection, c.prompt);
        // This row's own lines: the log holds every earlier row's messages too.
        const QStringList lines = Log().mid(seen);
        EXPECT_TRUE(lines.contains(c.message)) << lines.join(" | ").toStdString();
        // A rejected selection adds no undo step, keeps a, b and far, and leaves nothing selected
        // for the next row.
        EXPECT_EQ(Db().GetUndoCount(), undo);
        EXPECT_EQ(ShapeIds().size(), 3u);
        EXPECT_EQ(doc->Context()->NbSelected(), 0);
    }
}

TEST_F(BooleanCommandsGuiTest, SubtractCutsTheToolAwayAndErasesIt)
{
    // The test clicks real pixels, so it needs a view.
    ASSERT_TRUE(HasView());
    Select({a});
    Start(&SubtractCommand);
    ASSERT_TRUE(WaitForPrompt("Select objects to subtract : "));
    EXPECT_EQ(doc->Context()->NbSelected(), 0);
    // The target cannot be picked again; the tool can.
    Click(PixelOf(gp_Pnt(2, 5, 10)));
    ASSERT_TRUE(Settle("Select objects to subtract : "));
    // Delivers a selection change the click may have posted before the count is read.
    ASSERT_TRUE(HandlePostedEvents());
    EXPECT_EQ(doc->Context()->NbSelected(), 0);
    // (13, 5, 10) lies on b's top face outside a (x > 10), so the click picks the tool.
    Click(PixelOf(gp_Pnt(13, 5, 10)));
    ASSERT_TRUE(PumpUntil([&] { return doc->Context()->NbSelected() == 1; }));
    // The empty line ends the tool selection; the command cuts and asks for targets again.
    Reply("", "Select objects to subtract from : ");
    // 1000 - 500 overlap.
    EXPECT_NEAR(Volume(a), 500, 1e-6);
    EXPECT_TRUE(IsErased(b));
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(BooleanCommandsGuiTest, SubtractFromSeveralTargetsUsesTheToolForEach)
{
    // c spans x 10..20 and shares b's x 10..15 half; a and c each lose 500 to the one tool, and b
    // is erased once, after both cuts.
    const int c = AddBox(gp_Pnt(10, 0, 0), 10, 10, 10);  // overlaps b in its other half
    Select({a, c});
    Start(&SubtractCommand, "Select objects to subtract : ");
    Select({b});
    Reply("", "Select objects to subtract from : ");
    EXPECT_NEAR(Volume(a), 500, 1e-6);
    EXPECT_NEAR(Volume(c), 500, 1e-6);
    EXPECT_TRUE(IsErased(b));
    // Esc at the repeated target prompt ends the command with false although the cut was
    // committed.
    Escape();
    EXPECT_EQ(Finished(), 0);
}

// A tool that encloses the target takes it away whole: nothing is left that
// could neither be seen nor picked.
TEST_F(BooleanCommandsGuiTest, ATargetCutAwayWholeIsErasedWithTheTool)
{
    // x, y and z from -1 to 11 contain a's 0..10 on every axis, so the cut leaves nothing of a.
    const int enclosing = AddBox(gp_Pnt(-1, -1, -1), 12, 12, 12);
    const int undo = Db().GetUndoCount();
    Select({a});
    Start(&SubtractCommand, "Select objects to subtract : ");
    Select({enclosing});
    Reply("", "Select objects to subtract from : ");
    EXPECT_TRUE(IsErased(a));
    EXPECT_TRUE(IsErased(enclosing));
    // Only b and far remain, in id order.
    EXPECT_EQ(ShapeIds(), (std::vector<int>{b, far}));
    // Erasing both the target and the tool is one undo step.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    Escape();
    EXPECT_EQ(Finished(), 0);
    ASSERT_TRUE(Db().Undo());
    EXPECT_FALSE(IsErased(a));
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
}

TEST_F(BooleanCommandsGuiTest, AFailedCutKeepsTargetAndTool)
{
    BooleanOperations().cut = &FailingBoolean;
    const int undo = Db().GetUndoCount();
    Select({a});
    Start(&SubtractCommand, "Select objects to subtract : ");
    Select({b});
    Reply("", "Select objects to subtract from : ");
    EXPECT_TRUE(LogHas("Failed subtract on 1 objects"));
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
    EXPECT_FALSE(IsErased(b));
    // The failed cycle still adds one undo step, though target and tool are both unchanged.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

// A selection made around the filter (here straight in the context) may hold a
// target: it is no tool of its own cut, and stays.
TEST_F(BooleanCommandsGuiTest, ATargetAmongTheToolsIsNotCutByItself)
{
    Select({a});
    Start(&SubtractCommand, "Select objects to subtract : ");
    // Put into the context directly, so the target selection filter never sees a.
    Select({a, b});
    Reply("", "Select objects to subtract from : ");
    EXPECT_FALSE(IsErased(a));
    // Cut by b alone: 1000 - 500.
    EXPECT_NEAR(Volume(a), 500, 1e-6);
    EXPECT_TRUE(IsErased(b));
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(BooleanCommandsGuiTest, AnEmptyToolSelectionGoesBackToTheTargets)
{
    Select({a});
    Start(&SubtractCommand, "Select objects to subtract : ");
    // No tool picked: nothing is cut and the target prompt comes back.
    Reply("", "Select objects to subtract from : ");
    Type("");
    EXPECT_EQ(Finished(), 1);
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
}

TEST_F(BooleanCommandsGuiTest, IntersectKeepsTheCommonPart)
{
    // a keeps the 500 overlap and b is erased.
    Cycle(&IntersectCommand, {a, b}, "Select objects : ");
    EXPECT_NEAR(Volume(a), 500, 1e-6);
    EXPECT_TRUE(IsErased(b));
}

TEST_F(BooleanCommandsGuiTest, IntersectOfDisjointSolidsErasesThemInOneUndoStep)
{
    const int undo = Db().GetUndoCount();
    // a and far share nothing: both are erased, and a single undo brings both back.
    Cycle(&IntersectCommand, {a, far}, "Select objects : ");
    EXPECT_TRUE(LogHas("No common parts found"));
    EXPECT_TRUE(IsErased(a));
    EXPECT_TRUE(IsErased(far));
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    ASSERT_TRUE(Db().Undo());
    EXPECT_FALSE(IsErased(a));
    EXPECT_FALSE(IsErased(far));
}

TEST_F(BooleanCommandsGuiTest, AKernelFailureInIntersectKeepsEverySolid)
{
    // With common throwing, the failure is told apart from an empty result: nothing erased, no
    // undo step, no "No common parts" line.
    BooleanOperations().common = &FailingBoolean;
    const int undo = Db().GetUndoCount();
    Cycle(&IntersectCommand, {a, b, far}, "Select objects : ");
    EXPECT_TRUE(LogHas("Intersection failed, solids kept"));
    EXPECT_FALSE(LogHas("No common parts found"));
    EXPECT_EQ(ShapeIds().size(), 3u);
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
    EXPECT_EQ(Db().GetUndoCount(), undo);
}

TEST_F(BooleanCommandsGuiTest, InterfereAddsTheOverlapOnlyWhenConfirmed)
{
    const int undo = Db().GetUndoCount();
    Select({a, b});
    // a and b are the first set; an empty second set asks for pairs within the first set.
    Start(&InterfereCommand, "Select second set of solids or <return> for none : ");
    Type("");
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Found 1 interfering pairs"); })) << Prompt().toStdString();
    // Declining adds no solid and no undo step, and the command loops back to the first set.
    Reply("No", "Select first set of solids : ");
    EXPECT_EQ(ShapeIds().size(), 3u);
    EXPECT_EQ(Db().GetUndoCount(), undo);

    Select({a, b});
    Reply("", "Select second set of solids or <return> for none : ");
    Type("");
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Found 1 interfering pairs"); }));
    // Accepting adds the 500 overlap as a new solid, the highest id and so last in ShapeIds(); a
    // and b keep their 1000.
    Reply("", "Select first set of solids : ");  // the default "Yes"
    ASSERT_EQ(ShapeIds().size(), 4u);
    EXPECT_NEAR(Volume(ShapeIds()[3]), 500, 1e-6);
    EXPECT_NEAR(Volume(a), 1000, 1e-6);
    EXPECT_NEAR(Volume(b), 1000, 1e-6);
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(BooleanCommandsGuiTest, InterfereAgainstASecondSet)
{
    Select({a});
    Start(&InterfereCommand, "Select second set of solids or <return> for none : ");
    // Pairs are a-b (overlapping) and a-far (disjoint), hence exactly one.
    Select({b, far});
    Type("");
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Found 1 interfering pairs"); })) << Prompt().toStdString();
    Escape();  // a cancelled question aborts and asks the first set again
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Select first set of solids") ||
                                       Prompt().startsWith("Select second set"); }));
    EXPECT_EQ(ShapeIds().size(), 3u);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(BooleanCommandsGuiTest, InterfereOfDisjointSolidsFindsNothing)
{
    // Disjoint solids: no pair found, nothing added, and no transaction left open.
    Select({a, far});
    Start(&InterfereCommand, "Select second set of solids or <return> for none : ");
    Reply("", "Select first set of solids : ");
    EXPECT_TRUE(LogHas("No interferences found"));
    EXPECT_EQ(ShapeIds().size(), 3u);
    EXPECT_FALSE(Db().HasOpenTransaction());
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(BooleanCommandsGuiTest, InterfereCountsNoPairTheKernelFailsOn)
{
    // A pair whose common throws counts as no interference, with the same message and outcome as
    // disjoint solids.
    BooleanOperations().common = &FailingBoolean;
    Select({a, b});
    Start(&InterfereCommand, "Select second set of solids or <return> for none : ");
    Reply("", "Select first set of solids : ");
    EXPECT_TRUE(LogHas("No interferences found"));
    EXPECT_EQ(ShapeIds().size(), 3u);
    EXPECT_FALSE(Db().HasOpenTransaction());
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(BooleanCommandsGuiTest, InterfereOfOneSolidWithoutSecondSet)
{
    // One solid and no second set make no pair at all.
    Select({a});
    Start(&InterfereCommand, "Select second set of solids or <return> for none : ");
    Reply("", "Select first set of solids : ");
    EXPECT_TRUE(LogHas("Must select at least 2 solids for inteference"));
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(BooleanCommandsGuiTest, SimplifyKeepsTheVolumeAsOneUndoStep)
{
    // The union first makes a a fused 1500 solid for simplify to work on.
    Cycle(&UnionCommand, {a, b}, "Select objects : ");
    const int undo = Db().GetUndoCount();
    // Simplify keeps the 1500 and commits as one undo step.
    Cycle(&SimplifyCommand, {a}, "Select solids to simplify : ");
    EXPECT_NEAR(Volume(a), 1500, 1e-6);
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
}

// Esc at the first selection ends every command with false, also after a commit.
TEST_F(BooleanCommandsGuiTest, EscReturnsFalse)
{
    struct Case {
        bool (*command)(VexlorDocument*);
        const char* prompt;
    };
    const Case cases[] = {
        {&UnionCommand, "Select objects : "},
        {&SubtractCommand, "Select objects to subtract from : "},
        {&IntersectCommand, "Select objects : "},
        {&InterfereCommand, "Select first set of solids : "},
        {&SimplifyCommand, "Select solids to simplify : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        // Nothing is selected, so each command stops at its first prompt.
        Start(c.command, c.prompt);
        Escape();
        EXPECT_EQ(Finished(), 0);
    }
    // After a union has been committed, Esc at the repeated prompt still returns 0 and does not
    // roll back: b stays erased.
    Select({a, b});
    Start(&UnionCommand, "Select objects : ");
    Escape();
    EXPECT_EQ(Finished(), 0);
    EXPECT_TRUE(IsErased(b));
}

}  // namespace
