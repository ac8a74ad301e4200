// A locked layer protects its entities: the commands that change what they select
// leave them out, however they were picked, and say how many; commands that only
// read, and object snap, still reach them.
#include "ModifyCommandFixture.h"

#include "database/VexlorLayer.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropClicks.h"
#include "interaction/SnapModes.h"
#include "interaction/VexlorView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <algorithm>

namespace {

class LockedLayerGuiTest : public ModifyCommandFixture {
protected:
    void SetUp() override
    {
        ModifyCommandFixture::SetUp();
        const int layer = AddLayer("Locked");
        {
            TransactionGuard t(Db().StartTransaction());
            ASSERT_TRUE(t);
            dynamic_cast<VexlorLayer*>(t->GetWrite(layer))->SetLocked(true);
            ASSERT_TRUE(t.Commit());
        }
        lockedLayer = layer;
        locked = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 20, 0), gp_Pnt(40, 20, 0)), layer);
        free = AddLine(gp_Pnt(0, -20, 0), gp_Pnt(40, -20, 0));
    }

    const QString kLockedMessage = "1 were on a locked layer";
    bool OnLockedLayerNow()
    {
        const auto* layer = dynamic_cast<const VexlorLayer*>(Db().GetObjectPtr(lockedLayer));
        return layer && layer->Locked;
    }

    int lockedLayer = -1;
    int locked = -1;
    int free = -1;
};

}  // namespace

// ERASE takes only the free line, whether the two were clicked, caught in a window
// or selected before the command.
TEST_F(LockedLayerGuiTest, EraseLeavesOutTheLockedLineHoweverItWasPicked)
{
    enum class Pick { Clicks, Window, Before };
    for (const Pick pick : {Pick::Clicks, Pick::Window, Pick::Before}) {
        SCOPED_TRACE(int(pick));
        const int undoBefore = Db().GetUndoCount();
        const int logBefore = doc->GetLineInput().Model().GetLogCount();
        if (pick == Pick::Before) {  // with no command running
            Click(PixelOf(gp_Pnt(20, 20, 0)));
            Click(PixelOf(gp_Pnt(20, -20, 0)));
            ASSERT_TRUE(WaitIdle());
            ASSERT_EQ(SelectedCount(), 2);
        }
        Start("ERASE");
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        if (pick == Pick::Clicks) {
            Click(PixelOf(gp_Pnt(20, 20, 0)));
            Click(PixelOf(gp_Pnt(20, -20, 0)));
        } else if (pick == Pick::Window) {
            Type("W");
            ASSERT_TRUE(WaitForPrompt("First point:"));
            Click(PixelOf(gp_Pnt(-10, 30, 0)));
            Click(PixelOf(gp_Pnt(50, -30, 0)));
        }
        if (pick != Pick::Before)
            Answer("Select objects : ", "");  // ends this selection; ERASE asks again
        Answer("Select objects : ", "");
        EXPECT_TRUE(Finished());
        EXPECT_EQ(EntityIds(), std::vector<int>{locked});
        const QStringList log = doc->GetLineInput().Model().GetLogFrom(logBefore);
        EXPECT_TRUE(log.contains(kLockedMessage)) << log.join('\n').toStdString();
        EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
        ASSERT_TRUE(Db().Undo());  // the free line back for the next way
    }
}

// Choosing a layer in the drop-down for both selected lines moves only the free
// one, and the drop-down does not show the chosen layer as the selection's.
TEST_F(LockedLayerGuiTest, TheLayerDropDownMovesOnlyTheFreeLine)
{
    const int other = AddLayer("Other");
    Click(PixelOf(gp_Pnt(20, 20, 0)));
    Click(PixelOf(gp_Pnt(20, -20, 0)));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(SelectedCount(), 2);
    const int logBefore = doc->GetLineInput().Model().GetLogCount();

    LayersDrop& drop = doc->GetLayersDrop();
    ASSERT_TRUE(ChooseLayer(drop, "Other"));
    ASSERT_TRUE(PumpUntil([&] { return LayerOf(free) == other; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LayerOf(locked), lockedLayer);
    EXPECT_TRUE(doc->GetLineInput().Model().GetLogFrom(logBefore).contains(kLockedMessage));
    EXPECT_NE(drop.CurrentName(), "Other");  // the locked line, still selected, is not on it
}

// COPY only reads what it selects: it copies the locked line too. MOVE leaves it out.
TEST_F(LockedLayerGuiTest, CopyTakesTheLockedLineAndMoveLeavesItOut)
{
    const struct {
        const char* command;
        size_t entitiesAfter;
        bool reported;
    } cases[] = {{"COPY", 4, false}, {"MOVE", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const int logBefore = doc->GetLineInput().Model().GetLogCount();
        Start(c.command);
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        Click(PixelOf(gp_Pnt(20, 20, 0)));
        Click(PixelOf(gp_Pnt(20, -20, 0)));
        Answer("Select objects : ", "");
        Answer("Start point : ", "0,0,0");
        Answer("End point : ", "0,5,0");
        if (QString(c.command) == "COPY")
            Answer("End point : ", "");
        Answer("Select objects : ", "");
        EXPECT_TRUE(Finished());
        EXPECT_EQ(EntityIds().size(), c.entitiesAfter);
        EXPECT_EQ(doc->GetLineInput().Model().GetLogFrom(logBefore).contains(kLockedMessage), c.reported);
    }
    EXPECT_TRUE(Near(LineAt(locked)->p1, gp_Pnt(0, 20, 0)));
    EXPECT_TRUE(Near(LineAt(free)->p1, gp_Pnt(0, -15, 0)));
    std::vector<gp_Pnt> starts;
    for (int id : EntityIds())
        starts.push_back(LineAt(id)->p1);
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](const gp_Pnt& p) { return p.Distance(gp_Pnt(0, 25, 0)) < 1e-9; }));
}

// Object snap still finds the locked line's end.
TEST_F(LockedLayerGuiTest, SnapReachesTheLockedLine)
{
    owner.settings.SnapMode = kSnapEndpoint;
    Start("LINE");
    ASSERT_TRUE(WaitForPrompt("First point : "));
    const QPoint end = PixelOf(gp_Pnt(40, 20, 0));
    Hover(gp_Pnt(39, 19, 0));
    Click(end + QPoint(-2, 2));
    Answer("Next point : ", "60,60,0");
    Answer("Next point : ", "");
    Answer("First point : ", "");
    EXPECT_TRUE(Finished());
    const std::vector<int> ids = EntityIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(Near(LineAt(ids.back())->p1, gp_Pnt(40, 20, 0)));
}

// The hover shows what a click would take. In a request that changes what it
// selects the locked line takes none, even when it had it as the request began,
// and gets it back once its layer is unlocked; with no command and in a request
// that only reads, it shows as before.
TEST_F(LockedLayerGuiTest, TheHoverShowsOnlyWhatAClickWouldTake)
{
    const QPoint onLocked = PixelOf(gp_Pnt(20, 20, 0));
    const QPoint onFree = PixelOf(gp_Pnt(20, -20, 0));
    const QPoint away(5, 5);
    MoveMouse(onLocked);
    EXPECT_TRUE(HoverOnScreen(onLocked));  // no command: a click would select it

    Start("ERASE");
    ASSERT_TRUE(WaitForPrompt("Select objects : "));
    EXPECT_TRUE(NoHoverOnScreen(onLocked));  // the mouse has not moved
    MoveMouse(onFree);
    EXPECT_TRUE(HoverOnScreen(onFree));
    MoveMouse(onLocked);
    EXPECT_TRUE(NoHoverOnScreen(onLocked));
    EXPECT_TRUE(NoHoverOnScreen(onFree));  // the free line's hover ended on the screen too
    Click(onLocked);
    ASSERT_TRUE(Settle("Select objects : "));
    EXPECT_EQ(SelectedCount(), 0);
    view->repaint();  // the view drawn again, as after being uncovered
    EXPECT_TRUE(NoHoverOnScreen(onLocked));

    // The lock icon in the layer drop-down, clicked while the request waits.
    LayersDrop& drop = doc->GetLayersDrop();
    QTest::mouseClick(&drop, Qt::LeftButton, Qt::NoModifier, drop.rect().center());
    ASSERT_TRUE(PumpUntil([&] { return drop.view()->isVisible(); }));
    PumpEvents(QApplication::doubleClickInterval() + 50);
    ClickLayerRow(drop, drop.findText("Locked"), 30);
    ASSERT_TRUE(PumpUntil([&] { return !OnLockedLayerNow(); }));
    QTest::keyClick(drop.view(), Qt::Key_Escape);
    ASSERT_TRUE(PumpUntil([&] { return !drop.view()->isVisible(); }));
    MoveMouse(away);
    MoveMouse(onLocked);
    EXPECT_TRUE(HoverOnScreen(onLocked));
    Click(onLocked);
    ASSERT_TRUE(Settle("Select objects : "));
    EXPECT_EQ(SelectedCount(), 1);
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(EntityIds().size(), 2u);

    // Locked again: a request that only reads takes it, and shows so.
    {
        TransactionGuard t(Db().StartTransaction());
        ASSERT_TRUE(t);
        dynamic_cast<VexlorLayer*>(t->GetWrite(lockedLayer))->SetLocked(true);
        ASSERT_TRUE(t.Commit());
    }
    MoveMouse(away);
    Start("COPY");
    ASSERT_TRUE(WaitForPrompt("Select objects : "));
    MoveMouse(onLocked);
    EXPECT_TRUE(HoverOnScreen(onLocked));
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
}
