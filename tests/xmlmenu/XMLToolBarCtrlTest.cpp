// A toolbar control's states, sizes and moves between docks, apart from the
// mouse (the drags are in the GUI tests).
#include <gtest/gtest.h>

#include <QLineEdit>

#include "MenuHostTestUtil.h"

namespace {

// A host with one toolbar of n buttons, docked top.
class ToolBarCtrl : public testing::Test {
protected:
    // Every button uses the one command "Cmd" with labels B0, B1 and so on. The control is kept in
    // bar for the tests.
    void Build(int n)
    {
        host.SetCommands([](XMLCommands& c) { c.AddCustom("Cmd", "cmd"); });
        host.SetToolBars([n](XMLToolBars& bars) {
            XMLToolBar bar = XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0);
            for (int i = 0; i < n; ++i)
                bar.Add("Cmd", QString("B%1").arg(i));
            bars.Add("Draw", bar);
        });
        bar = host.GetToolBarCtrl("Draw");
    }

    XMLMenuHost host;
    XMLToolBarCtrl* bar = nullptr;
};

}  // namespace

// In every horizontal state except floating the 10-pixel grip is on the left. Vertical docks and
// the vertical or free drag states put it on top, with DRAG_FREE still laid out horizontally.
// Floating has no margin.
TEST_F(ToolBarCtrl, EachStateHasItsLayoutAndGrip)
{
    Build(3);
    const struct {
        int state;
        QMargins margins;  // the grip is the wide margin
        bool horz;
    } cases[] = {
        {TOOLBAR_HIDDEN, {10, 3, 3, 3}, true},   {TOOLBAR_FLOATING, {0, 0, 0, 0}, true},
        {TOOLBAR_DRAG_HORZ, {10, 3, 3, 3}, true}, {TOOLBAR_DRAG_VERT, {3, 10, 3, 3}, false},
        {TOOLBAR_DRAG_FREE, {3, 10, 3, 3}, true}, {TOOLBAR_TOP, {10, 3, 3, 3}, true},
        {TOOLBAR_BOTTOM, {10, 3, 3, 3}, true},    {TOOLBAR_LEFT, {3, 10, 3, 3}, false},
        {TOOLBAR_RIGHT, {3, 10, 3, 3}, false},
    };
    for (const auto& c : cases) {
        bar->SetState(c.state);
        EXPECT_EQ(bar->contentsMargins(), c.margins) << c.state;
        EXPECT_EQ(bar->GetBar().IsHorz(), c.horz) << c.state;
    }
}

TEST_F(ToolBarCtrl, SizesAddTheGripToThePane)
{
    Build(9);
    // Pane sizes come from the button size hints: n buttons side by side, or stacked.
    const QSize h = bar->GetBar().GetPaneSize(true), v = bar->GetBar().GetPaneSize(false);
    const QSize button = FindButton(bar, "B0")->sizeHint();
    EXPECT_EQ(h, QSize(9 * button.width(), button.height()));
    EXPECT_EQ(v, QSize(button.width(), 9 * button.height()));
    // Horizontal adds the margins 10 + 3 across and 3 + 3 down, which is (13, 6). Vertical swaps
    // them to (6, 13).
    EXPECT_EQ(bar->GetHorzSize(), h + QSize(13, 6));
    EXPECT_EQ(bar->GetVertSize(), v + QSize(6, 13));
}

TEST(ToolBarSquare, NineSquareEntriesMakeThreeRowsOfThree)
{
    std::vector<std::unique_ptr<QWidget>> panes;
    XMLMenuHost host;
    host.SetCommands([&](XMLCommands& c) {
        for (int i = 0; i < 9; ++i) {
            panes.push_back(std::make_unique<QWidget>());
            // Nine 20x20 controls.
            c.AddCtrl(QString("C%1").arg(i), panes.back().get(), QSize(20, 20));
        }
    });
    host.SetToolBars([](XMLToolBars& bars) {
        XMLToolBar bar = XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0);
        for (int i = 0; i < 9; ++i)
            bar.Add(QString("C%1").arg(i), "");
        bars.Add("Draw", bar);
    });
    // Nine entries in a 3x3 block give 60x60, plus the vertical margins (6, 13), for 66x73.
    EXPECT_EQ(host.GetToolBarCtrl("Draw")->GetSquareSize(), QSize(60, 60) + QSize(6, 13));
}

TEST_F(ToolBarCtrl, SquareBlockIsNeverNarrowerThanOneColumn)
{
    QLineEdit wide;
    host.SetCommands([&](XMLCommands& c) { c.AddCustom("Cmd", "cmd").AddCtrl("Wide", &wide, QSize(200, 10)); });
    host.SetToolBars([](XMLToolBars& bars) {
        bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Cmd", "A").Add("Wide", "").Add("Cmd", "B"));
    });
    XMLToolBarCtrl* ctrl = host.GetToolBarCtrl("Draw");
    // A single 200-wide control sets the column width, so the block is at least 200 plus the
    // 6-pixel side margins.
    EXPECT_GE(ctrl->GetSquareSize().width(), 200 + 6);
}

TEST_F(ToolBarCtrl, UndockRemembersTheDockAndThePlace)
{
    Build(2);
    // Asked for row 3 of the left dock. The dock has only column 0, so the position becomes (40,
    // 0).
    bar->Dock(host.GetDock(TOOLBAR_LEFT), QPoint(40, 3));
    EXPECT_EQ(bar->GetState(), TOOLBAR_LEFT);
    EXPECT_EQ(bar->GetPosition(), QPoint(40, 0));  // the only column is column 0
    EXPECT_EQ(host.GetDock(TOOLBAR_TOP).GetCount(), 0);

    bar->Undock();
    EXPECT_EQ(bar->GetState(), TOOLBAR_HIDDEN);
    EXPECT_EQ(bar->GetPrevState(), TOOLBAR_LEFT);
    EXPECT_EQ(bar->GetPosition(), QPoint(40, 0));
    EXPECT_EQ(host.GetDock(TOOLBAR_LEFT).GetCount(), 0);
    // An empty left dock is 3 pixels thick here.
    EXPECT_EQ(host.GetDock(TOOLBAR_LEFT).GetThickness(), 3);

    bar->Undock();  // hiding again keeps what it remembered
    EXPECT_EQ(bar->GetPrevState(), TOOLBAR_LEFT);
}

TEST_F(ToolBarCtrl, DockedBarsReportTheirRenumberedRows)
{
    host.SetCommands([](XMLCommands& c) { c.AddCustom("Cmd", "cmd"); });
    host.SetToolBars([](XMLToolBars& bars) {
        // Rows 0, 3 and 7 are renumbered into consecutive rows 0, 1 and 2.
        bars.Add("A", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Cmd", "A"))
            .Add("B", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 3).Add("Cmd", "B"))
            .Add("C", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 7).Add("Cmd", "C"));
    });
    EXPECT_EQ(host.GetToolBarCtrl("B")->GetPosition(), QPoint(0, 1));
    EXPECT_EQ(host.GetToolBarCtrl("C")->GetPosition(), QPoint(0, 2));
    // Removing row 0 moves B and C up to rows 0 and 1.
    host.GetToolBarCtrl("A")->Undock();  // the rows close up
    EXPECT_EQ(host.GetToolBarCtrl("B")->GetPosition(), QPoint(0, 0));
    EXPECT_EQ(host.GetToolBarCtrl("C")->GetPosition(), QPoint(0, 1));
    const XMLToolBars& stored = host.GetToolBars();
    // The stored definition of C follows its new row.
    EXPECT_EQ(stored[2].position, QPoint(0, 1));
}
