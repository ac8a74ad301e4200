/*
 * Checks the store that a new VexlorDatabase starts with and how it keeps objects. It covers the
 * six default objects, null or -1 for ids it lacks, the layer name map that ignores case, erasure,
 * handle resolution after a file read, and the order of change callbacks. Every edit goes through
 * a transaction from StartTransaction and ends with Commit or Abort; addLayer wraps that for a
 * single layer.
 */
#include <gtest/gtest.h>

#include "DatabaseTestKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorTransaction.h"

namespace {

// Adds one layer in its own committed transaction and returns the id that Add assigned.
int addLayer(VexlorDatabase& db, const QString& name)
{
    VexlorTransaction* t = db.StartTransaction();
    int id = t->Add(std::make_unique<VexlorLayer>(name));
    t->Commit();
    return id;
}

}  // namespace

TEST(Store, NewDrawingHoldsTheDefaultTables)
{
    VexlorDatabase db;
    // Four linetypes sit at ids 0 to 3, layer "0" at 4 and the settings at 5. On a new drawing
    // each handle equals its id, so the next handle is 6.
    ASSERT_EQ(db.GetCount(), 6);
    EXPECT_EQ(db.GetNextHandle(), 6);
    EXPECT_EQ(db.GetSettingsId(), 5);
    const char* linetypes[] = {"CONTINUOUS", "HIDDEN", "DOT", "DASHDOT"};
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(db.GetHandleAt(id), id);
    for (int id = 0; id < 4; ++id) {
        ASSERT_TRUE(db.GetObjectPtr(id)->IsLinetype());
        // The linetype map is looked up here by upper-case names and gives each one its id.
        EXPECT_EQ(db.GetNameTable(TableKind::Linetype).map.Get(linetypes[id], -1), id);
    }
    auto* layer = dynamic_cast<VexlorLayer*>(db.GetObjectPtr(4));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Name, "0");
    EXPECT_EQ(layer->GetLinetype(), 0);
    EXPECT_EQ(layer->GetColor(), Color::White());
    EXPECT_EQ(db.GetNameTable(TableKind::Layer).map.Get("0", -1), 4);
    auto* settings = dynamic_cast<VexlorDocSettings*>(db.GetObjectPtr(5));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetLayer(), 4);
    EXPECT_EQ(settings->GetLinetype(), 0);
    EXPECT_TRUE(settings->IsLinetypeByLayer());
    EXPECT_TRUE(settings->IsColorByLayer());
    EXPECT_EQ(db.GetUndoCount(), 0);
    EXPECT_EQ(db.GetRedoCount(), 0);
    EXPECT_TRUE(db.GetNameTable(TableKind::Texture).map.IsEmpty());
}

TEST(Store, OutOfRangeIdsGiveNull)
{
    VexlorDatabase db;
    EXPECT_EQ(db.GetObjectPtr(-1), nullptr);
    EXPECT_EQ(db.GetObjectPtr(db.GetCount()), nullptr);
    EXPECT_EQ(db.GetHandleAt(99), -1);
    // A swap at an id the store does not have hands the object back untouched.
    auto layer = std::make_unique<VexlorLayer>("x");
    VexlorLayer* raw = layer.get();
    // An id equal to GetCount is one past the last object, so the swap finds no slot and the count
    // stays 6.
    auto back = db.SwapObject(db.GetCount(), std::move(layer));
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(db.GetCount(), 6);
}

TEST(Store, NamesDifferingOnlyInCaseFindTheLowerId)
{
    VexlorDatabase db;
    int lower = addLayer(db, "abc");
    int upper = addLayer(db, "ABC");
    ASSERT_LT(lower, upper);
    const NameTable& layers = db.GetNameTable(TableKind::Layer);
    // The map resolves any spelling to the first id that took the name, while names keeps both
    // spellings in id order after "0".
    EXPECT_EQ(layers.map.Get("ABC", -1), lower);
    EXPECT_EQ(layers.names, (std::vector<QString>{"0", "abc", "ABC"}));
    VexlorTransaction* t = db.StartTransaction();
    EXPECT_EQ(t->FindLayer("Abc"), lower);
    t->Abort();
}

TEST(Store, ErasedLayerLeavesTheMapButKeepsItsId)
{
    VexlorDatabase db;
    int id = addLayer(db, "Walls");
    VexlorTransaction* t = db.StartTransaction();
    ASSERT_TRUE(t->Erase(id));
    t->Commit();
    // Erasing drops the name from the map, but the object keeps its slot, flagged as erased, so
    // the count is still the 6 defaults plus 1.
    EXPECT_EQ(db.GetNameTable(TableKind::Layer).map.Get("WALLS", -1), -1);
    ASSERT_NE(db.GetObjectPtr(id), nullptr);
    EXPECT_TRUE(db.GetObjectPtr(id)->IsErased());
    EXPECT_EQ(db.GetCount(), 7);
}

TEST(Store, ResolveHandlesMapsReferencesAndDanglingOnesToNone)
{
    VexlorDatabase db;
    // As after reading a file: references hold handles. Handle 42 names nothing.
    auto point = std::make_unique<TestPoint>();
    point->SetHandle(100);
    point->SetLayer(4);       // the handle of layer "0"
    point->SetLinetype(1);    // the handle of "HIDDEN"
    auto lost = std::make_unique<TestPoint>();
    lost->SetHandle(101);
    lost->SetLayer(42);
    db.AppendObject(std::move(point));
    db.AppendObject(std::move(lost));
    int fired = 0;
    db.WhenLayersChanged = [&] { ++fired; };
    // ResolveHandles turns handles into ids. Handle 100 lands at id 6 and 101 at id 7 by append
    // order, and layer handle 42 matches nothing and becomes -1. Each object gets its database
    // set, and the layer callback fires once.
    db.ResolveHandles();
    EXPECT_EQ(db.GetObjectPtr(6)->GetLayer(), 4);
    EXPECT_EQ(db.GetObjectPtr(6)->GetLinetype(), 1);
    EXPECT_EQ(db.GetObjectPtr(7)->GetLayer(), -1);
    EXPECT_EQ(db.GetObjectPtr(7)->GetDatabase(), &db);
    EXPECT_EQ(fired, 1);
}

TEST(Store, RebuildFiresChangeCallbacksInOrder)
{
    VexlorDatabase db;
    std::vector<std::string> order;
    db.WhenSettingsChanged = [&] { order.push_back("settings"); };
    db.WhenLayersChanged = [&] { order.push_back("layers"); };
    db.WhenLinetypesChanged = [&] { order.push_back("linetypes"); };
    VexlorTransaction* t = db.StartTransaction();
    // The linetype is added before the layer, yet the callbacks still run settings, then layers,
    // then linetypes, so the store fixes the order, not the order of the adds.
    t->Add(std::make_unique<VexlorLinetype>("Center"));
    t->Add(std::make_unique<VexlorLayer>("Doors"));
    t->SetStoredValue("CircleRadius", 5.0);
    t->Commit();
    EXPECT_EQ(order, (std::vector<std::string>{"settings", "layers", "linetypes"}));
}
