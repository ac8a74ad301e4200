// UNDO, REDO and the modify commands driven through the command line of a real
// drawing: prompts, return values, undo steps and the selection they leave.
#include "ModifyCommandFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <QColor>
#include <Standard_Failure.hxx>

#include <memory>
#include <set>

#include "common/PostedEvents.h"
#include "database/ShapeOps.h"
#include "database/VexlorShape.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"
#include "interaction/WorkerHeldAtPrompt.h"
#include "support/GuiThread.h"

namespace {

class ModifyCommandsGuiTest : public ModifyCommandFixture {
protected:
    // A light pixel on the screen within two pixels of where the point is drawn.
    bool LitOnScreen(const gp_Pnt& p) const
    {
        return ScreenShowsNear(PixelOf(p), 2, [](const QColor& c) { return qGray(c.rgb()) > 120; });
    }
};

// A line the kernel refuses to transform.
class StubbornLine : public DbCloneable<StubbornLine, VexlorLine> {
public:
    using DbCloneable::DbCloneable;
    void Transform(const gp_Trsf&) override { throw Standard_Failure("no transformation"); }
};

TEST_F(ModifyCommandsGuiTest, UndoAndRedoMessagesFollowTheHistory)
{
    const int undoBefore = Db().GetUndoCount();
    AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    ASSERT_EQ(Db().GetUndoCount(), undoBefore + 1);
    for (int i = 0; i < undoBefore; ++i)
        ASSERT_TRUE(Db().Undo());  // whatever the new drawing recorded

    struct Step {
        const char* command;
        const char* message;
    };
    const Step steps[] = {{"UNDO", "UNDONE"}, {"UNDO", "NOTHING TO UNDO"}, {"REDO", "REDONE"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        Start(s.command);
        EXPECT_TRUE(Finished());  // always true, also when there was nothing to do
        EXPECT_EQ(LastLog(), s.message);
    }
    EXPECT_EQ(EntityIds().size(), 1u);

    // A new change empties the redo list.
    ASSERT_TRUE(Db().Undo());
    AddLine(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0));
    Start("redo");
    EXPECT_TRUE(Finished());
    EXPECT_EQ(LastLog(), "LAST COMMAND DIDN'T UNDO THINGS");
}

TEST_F(ModifyCommandsGuiTest, MoveTakesThePreSelectionAndIsOneUndoStep)
{
    const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    const int undoBefore = Db().GetUndoCount();
    Select({line});
    Start("MOVE");
    ASSERT_TRUE(WaitForPrompt("Start point : "));
    EXPECT_EQ(SelectedCount(), 0);  // cleared right after the selection request
    Type("0,0,0");
    Answer("End point : ", "10,5,0");
    Answer("Select objects : ", "");
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(10, 5, 0)));
    EXPECT_TRUE(Near(LineAt(line)->p2, gp_Pnt(20, 5, 0)));
    EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
    ASSERT_TRUE(Db().Undo());
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(0, 0, 0)));
}

TEST_F(ModifyCommandsGuiTest, MoveCancelledAfterOneMoveReturnsFalseAndKeepsTheMove)
{
    const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    Select({line});
    Start("move");
    Answer("Start point : ", "0,0,0");
    Answer("End point : ", "10,0,0");
    // A second selection picked with the mouse, then an empty line ends it.
    ASSERT_TRUE(WaitForPrompt("Select objects : "));
    Click(PixelOf(gp_Pnt(15, 0, 0)));
    ASSERT_TRUE(PumpUntil([&] { return SelectedCount() == 1; }));
    Type("");
    Answer("Start point : ", "0,0,0");
    Escape("End point : ");
    EXPECT_FALSE(Finished());
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(10, 0, 0)));
}

// What every modify command returns when it ends at "Select objects": Esc gives
// false, also after a change; an empty selection gives whether the run changed
// the drawing.
TEST_F(ModifyCommandsGuiTest, ReturnValuesAtTheSelectionRequest)
{
    struct Case {
        const char* command;
        std::vector<std::pair<QString, QString>> change;  // one change of a pre-selected line
    };
    const Case cases[] = {
        {"MOVE", {{"Start point : ", "0,0,0"}, {"End point : ", "1,0,0"}}},
        {"COPY", {{"Start point : ", "0,0,0"}, {"End point : ", "1,0,0"}, {"End point : ", ""}}},
        {"SCALE", {{"Base point : ", "0,0,0"}, {"Scale factor or [Reference] : ", "2,0,0"}}},
        {"ROTATE", {{"Center of rotation : ", "0,0,0"}, {"Angle of rotation or [Reference] : ", "10"}}},
        {"MIRROR",
         {{"Start point : ", "0,0,0"}, {"End point : ", "10,0,0"}, {"Erase source objects [Yes,No] ? (no) : ", ""}}},
        {"ERASE", {}},
    };
    for (const Case& c : cases) {
        for (const bool changeFirst : {false, true}) {
            for (const bool escape : {true, false}) {
                SCOPED_TRACE(std::string(c.command) + (changeFirst ? " after a change" : " unchanged") +
                             (escape ? ", Esc" : ", empty"));
                const int undoBefore = Db().GetUndoCount();
                if (changeFirst)
                    Select({AddLine(gp_Pnt(0, 3, 0), gp_Pnt(10, 3, 0))});
                Start(c.command);
                if (changeFirst) {
                    ASSERT_TRUE(Answer(c.change));
                }
                if (escape)
                    Escape("Select objects : ");
                else
                    Answer("Select objects : ", "");
                EXPECT_EQ(Finished(), changeFirst && !escape);
                EXPECT_EQ(Db().GetUndoCount(), undoBefore + (changeFirst ? 2 : 0));  // the line and the change
            }
        }
    }
}

TEST_F(ModifyCommandsGuiTest, CopyMakesOneSetOfCopiesPerEndPoint)
{
    const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    const int undoBefore = Db().GetUndoCount();
    Select({line});
    Start("COPY");
    Answer("Start point : ", "0,0,0");
    for (const char* end : {"0,10,0", "0,20,0", "0,30,0"})
        Answer("End point : ", end);
    Answer("End point : ", "");  // back to a new selection
    Answer("Select objects : ", "");
    EXPECT_TRUE(Finished());

    EXPECT_EQ(Db().GetUndoCount(), undoBefore + 3);
    const std::vector<int> ids = EntityIds();
    ASSERT_EQ(ids.size(), 4u);
    std::set<int> handles;
    for (int i = 0; i < 4; ++i) {
        const VexlorLine* l = LineAt(ids[size_t(i)]);
        ASSERT_TRUE(l);
        EXPECT_TRUE(Near(l->p1, gp_Pnt(0, 10. * i, 0))) << i;
        handles.insert(l->GetHandle());
        EXPECT_TRUE(Db().GetDisplay()->IsShown(ids[size_t(i)])) << i;
    }
    EXPECT_EQ(handles.size(), 4u);
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(0, 0, 0)));  // the source stays
}

TEST_F(ModifyCommandsGuiTest, UndoAndRedoOfACopiedSolidBringBackTheSameShape)
{
    // The copy is the box moved by a location: UNDO and REDO must bring back that
    // shape as it was, and the file must hold the same text for it.
    const int box = AddEntity(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(10, 20, 30).Shape()));
    Select({box});
    Start("COPY");
    Answer("Start point : ", "0,0,0");
    Answer("End point : ", "40,5,0");
    Answer("End point : ", "");
    Answer("Select objects : ", "");
    ASSERT_TRUE(Finished());
    const std::vector<int> ids = EntityIds();
    ASSERT_EQ(ids.size(), 2u);
    auto textOf = [this](int id) {
        const auto* solid = dynamic_cast<const VexlorShape*>(Db().GetObjectPtr(id));
        return solid ? ShapeToText(solid->GetShape()) : QString();
    };
    const QString copied = textOf(ids[1]);
    ASSERT_FALSE(copied.isEmpty());
    for (const char* command : {"UNDO", "REDO"}) {
        Start(command);
        ASSERT_TRUE(Finished());
    }
    ASSERT_EQ(EntityIds(), ids);
    EXPECT_EQ(textOf(ids[1]), copied);
}

TEST_F(ModifyCommandsGuiTest, MirrorKeepsOrErasesTheSources)
{
    struct Case {
        const char* answer;
        size_t entities;  // afterwards
    };
    const Case cases[] = {{"", 2}, {"no", 2}, {"yes", 1}, {"y", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        for (int id : EntityIds()) {
            VexlorTransaction* t = Db().StartTransaction();
            t->Erase(id);
            t->Commit();
        }
        const int line = AddLine(gp_Pnt(0, 2, 0), gp_Pnt(10, 2, 0));
        Select({line});
        Start("MIRROR");
        Answer("Start point : ", "0,0,0");
        Answer("End point : ", "10,0,0");
        Answer("Erase source objects [Yes,No] ? (no) : ", c.answer);
        Answer("Select objects : ", "");
        EXPECT_TRUE(Finished());
        const std::vector<int> ids = EntityIds();
        ASSERT_EQ(ids.size(), c.entities);
        const VexlorLine* mirrored = LineAt(ids.back());
        EXPECT_TRUE(Near(mirrored->p1, gp_Pnt(0, -2, 0)));
        EXPECT_TRUE(Near(mirrored->p2, gp_Pnt(10, -2, 0)));
    }
}

TEST_F(ModifyCommandsGuiTest, MirrorRefusesALineThatDefinesNoPlane)
{
    const int line = AddLine(gp_Pnt(0, 2, 0), gp_Pnt(10, 2, 0));
    const int undoBefore = Db().GetUndoCount();
    Select({line});
    Start("MIRROR");
    Answer("Start point : ", "1,1,0");
    int refused = 0;
    for (const char* end : {"1,1,0", "1,1,5"}) {  // on the start point; along the UCS normal
        SCOPED_TRACE(end);
        Answer("End point : ", end);
        ++refused;
        ASSERT_TRUE(PumpUntil([&] { return Log().count("*Invalid input*") == refused; }));
    }
    Escape("End point : ");
    EXPECT_FALSE(Finished());
    EXPECT_EQ(Db().GetUndoCount(), undoBefore);
    EXPECT_FALSE(Db().HasOpenTransaction());
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(0, 2, 0)));
}

TEST_F(ModifyCommandsGuiTest, AKernelFailureAbortsTheChangeAndAsksAgain)
{
    const int line = AddEntity(std::make_unique<StubbornLine>(gp_Pnt(0, 2, 0), gp_Pnt(10, 2, 0)));
    const int undoBefore = Db().GetUndoCount();
    Select({line});
    Start("MOVE");
    Answer("Start point : ", "0,0,0");
    Answer("End point : ", "5,0,0");
    ASSERT_TRUE(PumpUntil([&] { return LastLog() == "*Invalid input*"; }));
    Escape("End point : ");
    EXPECT_FALSE(Finished());
    EXPECT_EQ(Db().GetUndoCount(), undoBefore);
    EXPECT_FALSE(Db().HasOpenTransaction());
    EXPECT_TRUE(Near(LineAt(line)->p1, gp_Pnt(0, 2, 0)));
}

TEST_F(ModifyCommandsGuiTest, RotateWithAndWithoutReference)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> answers;  // after the centre
        gp_Pnt end;                                               // of the line afterwards
    };
    const Case cases[] = {
        {"90 degrees", {{"Angle of rotation or [Reference] : ", "90"}}, gp_Pnt(0, 10, 0)},
        {"reference 0 to 90, then 90",
         {{"Angle of rotation or [Reference] : ", "r"},
          {"Reference angle, start point : ", "0,0,0"},
          {"Reference angle, end point : ", "90"},
          {"Angle of rotation or [Reference] : ", "90"}},
         gp_Pnt(10, 0, 0)},
        {"reference 90, then 0",
         {{"Angle of rotation or [Reference] : ", "reference"},
          {"Reference angle, start point : ", "5,5,0"},
          {"Reference angle, end point : ", "90"},
          {"Angle of rotation or [Reference] : ", "0"}},
         gp_Pnt(0, -10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
        const int undoBefore = Db().GetUndoCount();
        Select({line});
        Start("ROTATE");
        Answer("Center of rotation : ", "0,0,0");
        for (const auto& [prompt, text] : c.answers)
            Answer(prompt, text);
        Answer("Select objects : ", "");
        EXPECT_TRUE(Finished());
        EXPECT_TRUE(Near(LineAt(line)->p2, c.end)) << LineAt(line)->p2.X() << " " << LineAt(line)->p2.Y();
        EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
    }
}

TEST_F(ModifyCommandsGuiTest, ScaleByFactorOrReferenceAndRefuseZero)
{
    const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    Select({line});
    Start("SCALE");
    Answer("Base point : ", "0,0,0");
    // A bare number is a distance towards the cursor.
    ASSERT_TRUE(WaitForPrompt("Scale factor or [Reference] : "));
    MoveMouse(PixelOf(gp_Pnt(20, 0, 0)));
    ASSERT_TRUE(HandlePostedEvents());
    Type("0");
    ASSERT_TRUE(PumpUntil([&] { return LastLog() == "Invalid scale factor 0.000000"; })) << LastLog().toStdString();
    Answer("Scale factor or [Reference] : ", "r");
    Answer("Reference distance (1) : ", "-1");
    ASSERT_TRUE(PumpUntil([&] { return LastLog() == "Invalid reference distance -1.000000"; }))
        << LastLog().toStdString();
    Answer("Scale factor or [Reference] : ", "r");
    Answer("Reference distance (1) : ", "2");
    Answer("Scale factor or [Reference] : ", "6,0,0");  // a point at distance 6
    Answer("Select objects : ", "");
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Near(LineAt(line)->p2, gp_Pnt(30, 0, 0)));

    // The reference lives for one base point: the next scale starts at 1 again.
    Select({line});
    Start("SCALE");
    Answer("Base point : ", "0,0,0");
    Answer("Scale factor or [Reference] : ", "r");
    Answer("Reference distance (1) : ", "");
    ASSERT_TRUE(WaitForPrompt("Scale factor or [Reference] : "));
    MoveMouse(PixelOf(gp_Pnt(20, 0, 0)));
    ASSERT_TRUE(HandlePostedEvents());
    Type("0.5");
    Answer("Select objects : ", "");
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Near(LineAt(line)->p2, gp_Pnt(15, 0, 0)));
}

// MOVE's rubber band draws every selected line: all of them in one copy, which
// follows the pointer whole (a copy per line took most of a gigabyte for a big
// selection, and only a tenth of them followed a moving pointer).
TEST_F(ModifyCommandsGuiTest, MovePreviewsTheSelectedLinesAsOneCopyThatFollowsThePointer)
{
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    std::vector<int> lines;
    for (double y : {0., 10., 20.})
        lines.push_back(AddLine(gp_Pnt(-30, y, 0), gp_Pnt(30, y, 0)));
    Select(lines);
    Start("MOVE");
    Answer("Start point : ", "0,0,0");
    ASSERT_TRUE(WaitForPrompt("End point : "));
    MoveMouse(PixelOf(gp_Pnt(0, -35, 0)));
    size_t previews = 0;
    PumpUntil([&] {
        if (const auto& dragger = doc->LockInputRead()->dragger)
            previews = dragger->Previews().size();
        return previews == 2u;
    });
    EXPECT_EQ(previews, 2u);  // the copy of the lines and the segment from the start point
    for (double y : {-35., -25., -15.})
        EXPECT_TRUE(LitOnScreen(gp_Pnt(20, y, 0))) << y;
    EXPECT_FALSE(LitOnScreen(gp_Pnt(20, -45, 0)));
    Answer("End point : ", "0,-35,0");
    Answer("Select objects : ", "");
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(Near(LineAt(lines[0])->p1, gp_Pnt(-30, -35, 0)));
}

// In a hidden-line view the copy of a solid is drawn from what the kernel
// computes for that view: it follows the pointer too.
TEST_F(ModifyCommandsGuiTest, InAHiddenLineViewTheCopyOfASolidFollowsThePointer)
{
    const int box = AddEntity(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(20, 20, 20).Shape()));
    Start("SHADE");
    Answer("Shade [Wireframe,Flat,Gouraud,Textured,Hidden] : ", "Hidden");
    ASSERT_TRUE(Finished());
    Select({box});
    Start("MOVE");
    Answer("Start point : ", "0,0,0");
    ASSERT_TRUE(WaitForPrompt("End point : "));
    for (const gp_Pnt& to : {gp_Pnt(40, -40, 0), gp_Pnt(-50, 30, 0)}) {
        MoveMouse(PixelOf(to));
        // The middle of the copy's edge away from the start point.
        const gp_Pnt edge(to.X() + 10, to.Y() + 20, 0);
        EXPECT_TRUE(PumpUntil([&] { return LitOnScreen(edge); }, 3000)) << to.X() << " " << to.Y();
    }
    Answer("End point : ", "-50,30,0");
    Answer("Select objects : ", "");
    ASSERT_TRUE(Finished());
}

TEST_F(ModifyCommandsGuiTest, PreSelectedEntitiesAreErasedAtOnce)
{
    const int a = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    const int b = AddLine(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0));
    const int keep = AddLine(gp_Pnt(0, 9, 0), gp_Pnt(10, 9, 0));
    const int undoBefore = Db().GetUndoCount();
    Select({a, b});
    Start("ERASE");
    ASSERT_TRUE(WaitForPrompt("Select objects : "));
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(EntityIds(), std::vector<int>{keep});
    Type("");
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
    ASSERT_TRUE(Db().Undo());
    EXPECT_EQ(EntityIds().size(), 3u);
}

// Enter typed ahead while ERASE commits, between its two requests, answers the
// next request: it ends the command. It never turns into the last command's name,
// which an empty Enter repeats only at "Command>"; the next request took that as
// its answer and waited on. The worker is held right after the first request.
TEST_F(ModifyCommandsGuiTest, AnEnterTypedWhileACommandWorksAnswersItsNextRequest)
{
    const int first = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
    AddLine(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0));  // the click takes it
    Select({first});
    Start("ERASE");
    Answer("Select objects : ", "");
    ASSERT_TRUE(Finished());  // "ERASE" is the command an empty Enter at "Command>" repeats

    Start("ERASE");
    ASSERT_TRUE(WaitForPrompt("Select objects : "));
    Click(PixelOf(gp_Pnt(5, 5, 0)));
    ASSERT_EQ(SelectedCount(), 1);
    WorkerHeldAtPrompt worker(doc->GetLineInput().Model(),
                              [](const QString& shown) { return shown != "Select objects : "; });
    PressKey(Qt::Key_Return);  // ends the first request
    ASSERT_TRUE(worker.WaitHeld());
    PressKey(Qt::Key_Return);
    worker.Open();
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(EntityIds().empty());
    EXPECT_EQ(CommandHistory(), QStringList({"ERASE", "ERASE"}));
}

}  // namespace
