// The dock's arithmetic over plain sizes: packing, row numbering, thickness,
// the far docks and the quarter rule of a drop.
#include <gtest/gtest.h>

#include "xmlmenu/DockLayout.h"
#include "xmlmenu/ToolBarFlowLayout.h"

namespace {

struct Bar {
    QPoint place;
    QSize size;
};

DockLayout Layout(const std::vector<Bar>& bars, std::vector<QPoint>& places, bool horz = true, bool farSide = false)
{
    places.clear();
    for (const Bar& b : bars)
        places.push_back(b.place);
    return RepositionDock(places, horz, farSide, [&](int i) { return bars[size_t(i)].size; });
}

// Where bar i ended up: (along, across).
QPoint PlacedAt(const DockLayout& layout, int i)
{
    for (const DockLayout::Placed& p : layout.placed)
        if (p.bar == i)
            return QPoint(p.pos, p.offset);
    return QPoint(-1, -1);
}

}  // namespace

TEST(DockLayout, PacksRowsAndRenumbersThem)
{
    const QSize s(100, 28);
    const struct {
        const char* name;
        std::vector<Bar> bars;
        bool horz, farSide;
        std::vector<QPoint> placedAt;  // (along, across) per bar
        std::vector<int> rows;         // renumbered row per bar
        int thickness;
    } cases[] = {
        {"empty dock", {}, true, false, {}, {}, 3},
        {"one bar", {{{0, 0}, s}}, true, false, {{0, 0}}, {0}, 28},
        {"overlapping requests are packed 2 apart", {{{0, 0}, s}, {{10, 0}, s}}, true, false, {{0, 0}, {102, 0}}, {0, 0}, 28},
        {"a bar never moves before its request", {{{0, 0}, s}, {{300, 0}, s}}, true, false, {{0, 0}, {300, 0}}, {0, 0}, 28},
        {"requests sort a row", {{{50, 0}, s}, {{0, 0}, s}}, true, false, {{102, 0}, {0, 0}}, {0, 0}, 28},
        {"rows 0, 3, 7 become 0, 1, 2", {{{0, 7}, s}, {{0, 0}, s}, {{0, 3}, s}}, true, false,
         {{0, 56}, {0, 0}, {0, 28}}, {2, 0, 1}, 84},
        {"a row is as thick as its thickest bar", {{{0, 0}, QSize(50, 20)}, {{0, 0}, QSize(50, 34)}, {{0, 1}, s}},
         true, false, {{0, 0}, {52, 0}, {0, 34}}, {0, 0, 1}, 62},
        {"bottom dock: row 0 at the window's edge", {{{0, 0}, s}, {{0, 1}, QSize(100, 20)}}, true, true,
         {{0, 20}, {0, 0}}, {0, 1}, 48},
        {"left dock packs along the column", {{{0, 0}, QSize(28, 100)}, {{5, 0}, QSize(28, 60)}}, false, false,
         {{0, 0}, {102, 0}}, {0, 0}, 28},
        {"right dock: column 0 at the window's edge", {{{0, 0}, QSize(28, 100)}, {{0, 4}, QSize(30, 50)}}, false,
         true, {{0, 30}, {0, 0}}, {0, 1}, 58},
    };
    for (const auto& c : cases) {
        std::vector<QPoint> places;
        const DockLayout layout = Layout(c.bars, places, c.horz, c.farSide);
        EXPECT_EQ(layout.thickness, c.thickness) << c.name;
        ASSERT_EQ(layout.placed.size(), c.bars.size()) << c.name;
        for (size_t i = 0; i < c.bars.size(); ++i) {
            EXPECT_EQ(PlacedAt(layout, int(i)), c.placedAt[i]) << c.name << ", bar " << i;
            EXPECT_EQ(places[i].y(), c.rows[i]) << c.name << ", bar " << i;
            EXPECT_EQ(places[i].x(), c.bars[i].place.x()) << c.name << ": the request itself stays";
        }
    }
}

TEST(DockLayout, DropFollowsTheQuarterRule)
{
    // Two rows of 28 pixels: quarters at 7 and 21.
    const struct {
        int across;
        int row;
        bool newrow;
    } cases[] = {
        {0, 0, true},    // before row 0
        {7, 0, true},    // still the first quarter
        {8, 0, false},   // joins row 0
        {20, 0, false},
        {21, 1, true},   // the last quarter: a new row after row 0
        {27, 1, true},
        {36, 1, false},  // joins row 1
        {55, 2, true},   // after the last row
    };
    for (const auto& c : cases) {
        const DockHit hit = HitDockRow(40, c.across, 56, 2);
        EXPECT_EQ(hit.row, c.row) << c.across;
        EXPECT_EQ(hit.newrow, c.newrow) << c.across;
        EXPECT_EQ(hit.pos, 40);
    }
    const DockHit empty = HitDockRow(12, 2, 3, 0);  // an empty dock: row 0, joined
    EXPECT_EQ(empty.row, 0);
    EXPECT_FALSE(empty.newrow);
    const DockHit thin = HitDockRow(0, 1, 1, 3);  // rows thinner than one pixel on average
    EXPECT_EQ(thin.row, 1);
}

TEST(ToolBarFlow, WrapsWhenTheNextEntryWouldPassTheLength)
{
    const std::vector<QSize> sizes(5, QSize(24, 22));
    EXPECT_EQ(FlowItems(sizes, true, INT_MAX), QSize(120, 22));
    EXPECT_EQ(FlowItems(sizes, false, INT_MAX), QSize(24, 110));
    std::vector<QRect> rects;
    EXPECT_EQ(FlowItems(sizes, true, 50, &rects), QSize(48, 66));
    EXPECT_EQ(rects[2], QRect(0, 22, 24, 22));
    EXPECT_EQ(FlowItems(sizes, true, 10), QSize(24, 110));  // one entry per line at least
    // Entries of a line are centred across it.
    EXPECT_EQ(FlowItems({QSize(24, 22), QSize(200, 28)}, true, INT_MAX, &rects), QSize(224, 28));
    EXPECT_EQ(rects[0].topLeft(), QPoint(0, 3));
}
