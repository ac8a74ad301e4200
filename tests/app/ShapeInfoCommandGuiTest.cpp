// SHAPEINFO on a drawing: picks one object after another, shows a window for each
// one with a shape and says so for the others; an empty input ends it.
#include <BRepPrimAPI_MakeBox.hxx>

#include <QPlainTextEdit>

#include "AppTestUtil.h"
#include "commands/CommandFixture.h"
#include "DialogTestKit.h"
#include "app/DialogCommands.h"
#include "app/ShapeInfoDlg.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"

namespace {

// Gives each test a drawing holding a line, which has no shape, and a box, which has one. The test
// then picks each by its screen pixel.
class ShapeInfoCommand : public CommandFixture {
protected:
    void SetUp() override
    {
        RegisterDialogCommands();
        CommandFixture::SetUp();
        // The line runs from x = -100 to x = -20 at y = -60, so its midpoint (-60, -60, 0) is
        // where the no-shape pick clicks.
        line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-100, -60, 0), gp_Pnt(-20, -60, 0)));
        // The box spans 20..80 in x, 20..60 in y and 0..10 in z, so (50, 40, 10) is the centre of
        // its top face, which is where the shape picks click.
        box = AddEntity(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(gp_Pnt(20, 20, 0), 60., 40., 10.).Shape()));
    }
    // Stays at -1 until SetUp stores the ids that AddEntity returns.
    int line = -1, box = -1;
};

}  // namespace

TEST_F(ShapeInfoCommand, PicksUntilAnEmptyInputAndShowsOnlyShapes)
{
    // Picking clicks real pixels of the view, so without a display the test cannot run.
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    int windows = 0;
    QString first;
    const int undo = Db().GetUndoCount();
    Type("SHAPEINFO");
    ASSERT_TRUE(WaitForQuietPrompt("Select a shape : "));
    Click(PixelOf(gp_Pnt(-60, -60, 0)));
    // Picking the line must log the no-shape message and bring the same prompt back, with no
    // window opened.
    ASSERT_TRUE(PumpUntil([&] { return Log().contains("Selected object has no shape"); })) << LastLog().toStdString();
    ASSERT_TRUE(WaitForQuietPrompt("Select a shape : "));

    // The box is picked twice. Each pick must open one window, and after it the prompt must come
    // back for the next pick.
    for (int pick = 0; pick < 2; ++pick) {
        auto answer = OnNextModal<ShapeInfoDlg>([&](ShapeInfoDlg& d) {
            ++windows;
            // Only the first line of the shown text is kept, to check the topology text starts
            // with the top-level shape.
            first = Control<QPlainTextEdit>(d, "text")->toPlainText().section('\n', 0, 0);
            ClickButton(d, "closeBtn");
        });
        Click(PixelOf(gp_Pnt(50, 40, 10)));
        ASSERT_TRUE(PumpUntil([&] { return windows == pick + 1; }));
        ASSERT_TRUE(WaitForQuietPrompt("Select a shape : "));
    }
    EXPECT_TRUE(first.startsWith("SOLID")) << first.toStdString();
    // The empty input ends the picking loop, and the command then counts as succeeded.
    Type("");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("SHAPEINFO"));
    EXPECT_EQ(Db().GetUndoCount(), undo);  // the picks changed nothing
}

TEST_F(ShapeInfoCommand, EscapeCancelsIt)
{
    Type("SHAPEINFO");
    ASSERT_TRUE(CancelAt("Select a shape : "));
    EXPECT_FALSE(Succeeded("SHAPEINFO"));
}
