/*
 * Checks the layer drop-down: rows built from a database's layers, picking the current row by
 * name, the horizontal zones that decide what a click on a row does, real clicks through the open
 * list, and painting a row that has no data. The click test opens the list, sends presses and
 * releases through ClickLayerRow, and records what reaches the WhenToggle and WhenSelect
 * callbacks.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "common/TestUtil.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropClicks.h"

namespace {

// Each call starts and commits its own transaction, so three layers make the three undo steps
// counted below.
void addLayer(VexlorDatabase& db, const QString& name, bool on = true)
{
    VexlorTransaction* t = db.StartTransaction();
    auto l = std::make_unique<VexlorLayer>(name);
    l->SetOn(on);
    t->Add(std::move(l));
    t->Commit();
}

}  // namespace

TEST(LayersDrop, RowsAreSortedByteWiseAndShowTheLayerState)
{
    VexlorDatabase db;
    addLayer(db, "b");
    addLayer(db, "A", false);
    addLayer(db, "a");
    LayersDrop drop;
    drop.SetLayers(db);
    // Three layers added give four rows, with "0" first. The byte-wise order puts "0" (0x30)
    // before "A" (0x41), "A" before "a" (0x61), and "a" before "b".
    ASSERT_EQ(drop.count(), 4);
    EXPECT_EQ(drop.itemText(0), "0");
    EXPECT_EQ(drop.itemText(1), "A");
    EXPECT_EQ(drop.itemText(2), "a");
    EXPECT_EQ(drop.itemText(3), "b");
    // Row 1 is "A", the only layer added with on false.
    EXPECT_FALSE(drop.RowData(1).on);
    EXPECT_FALSE(db.HasOpenTransaction());
    EXPECT_EQ(db.GetUndoCount(), 3);  // listing changed nothing
}

TEST(LayersDrop, SetCurrentShowsTheRowOrNone)
{
    LayersDrop drop;
    drop.SetRows({{true, false, Color::White(), "0"}, {true, false, Color(255, 0, 0), "Walls"}});
    drop.SetCurrent("Walls");
    EXPECT_EQ(drop.CurrentName(), "Walls");
    // An unknown name clears the selection instead of keeping "Walls".
    drop.SetCurrent("Missing");
    EXPECT_EQ(drop.currentIndex(), -1);
    EXPECT_EQ(drop.CurrentName(), "");
}

TEST(LayersDrop, ClickZones)
{
    // ZoneAt takes an x from the row's left edge. 10 and 23 fall in the on/off icon, 30 in the
    // lock icon, and 48 and 60 in the name.
    EXPECT_EQ(LayersDrop::ZoneAt(10), LayersDrop::Zone::On);
    EXPECT_EQ(LayersDrop::ZoneAt(23), LayersDrop::Zone::On);
    EXPECT_EQ(LayersDrop::ZoneAt(30), LayersDrop::Zone::Lock);
    EXPECT_EQ(LayersDrop::ZoneAt(48), LayersDrop::Zone::Name);
    EXPECT_EQ(LayersDrop::ZoneAt(60), LayersDrop::Zone::Name);
}

TEST(LayersDrop, IconClicksToggleAndKeepTheListOpenNameClicksChoose)
{
    LayersDrop drop;
    drop.resize(200, 30);
    drop.show();
    drop.SetRows({{true, false, Color::White(), "0"}, {true, false, Color(255, 0, 0), "Walls"}});
    std::vector<std::tuple<QString, bool, bool>> toggles;
    QString chosen;
    drop.WhenToggle = [&](const QString& n, bool on, bool locked) { toggles.emplace_back(n, on, locked); };
    drop.WhenSelect = [&](const QString& n) { chosen = n; };
    drop.showPopup();
    ASSERT_TRUE(PumpUntil([&] { return drop.view()->isVisible(); }));

    // x 10 hits the on icon of "Walls": WhenToggle gets it turned off with its lock unchanged, and
    // the list stays open.
    ClickLayerRow(drop, 1, 10);
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(toggles[0], std::make_tuple(QString("Walls"), false, false));
    EXPECT_TRUE(drop.view()->isVisible());
    // x 30 hits the lock icon. The row keeps its off state from the click before and comes back
    // locked, and nothing is chosen yet.
    ClickLayerRow(drop, 1, 30);
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[1], std::make_tuple(QString("Walls"), false, true));
    EXPECT_TRUE(chosen.isEmpty());

    ClickLayerRow(drop, 1, 60);
    // The choice is waited for in the event loop rather than checked right after the click.
    EXPECT_TRUE(PumpUntil([&] { return chosen == "Walls"; }));
    EXPECT_EQ(drop.CurrentName(), "Walls");
}

TEST(LayersDrop, NullRowPaintsOnlyWhite)
{
    QImage img(100, 24, QImage::Format_ARGB32);
    // The image is filled red first, so any pixel the painter leaves alone would show up in the
    // check along the middle row (y 12), sampled every 7 pixels.
    img.fill(Qt::red);
    QPainter p(&img);
    PaintLayerRow(p, img.rect(), QVariant());
    p.end();
    for (int x = 0; x < img.width(); x += 7)
        EXPECT_EQ(img.pixelColor(x, 12), QColor(Qt::white));
}
