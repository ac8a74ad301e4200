/*
 * Tests CheckDatabase, which returns the faults it finds in a database as a list of messages. A
 * Drawing fixture builds, through transactions, a database that uses every kind of reference the
 * check follows. Each table case then breaks one invariant by writing straight into stored objects
 * or name tables. The test compares the whole message list with the expected one, which is built
 * from the same drawing after the break, so ids and counts match. A fresh Drawing is made and
 * first checked clean for every case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include <BRepPrimAPI_MakeBox.hxx>

#include <QImage>

#include "DatabaseTestKit.h"
#include "database/DatabaseCheck.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"

// The faults as text in a failure's message.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A drawing with every kind of reference the check follows: a texture on a
// material, a layer with its own line type and material, a point with its own
// line type and a solid with its own material on it, the layer and a line type
// current, and an erased layer left in the store. Then one fault is made behind
// the transactions' back, as a faulty command or reader would leave it.
struct Drawing {
    // The erasure runs in a second transaction after the first commit, so the "Old" layer is
    // committed first and then stays in the store as an erased object.
    Drawing()
    {
        VexlorTransaction* t = db.StartTransaction();
        // Line types are looked up by name rather than added.
        hidden = t->FindLinetype("Hidden");
        // A small image, just to give the texture content.
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        brick = t->Add(std::make_unique<VexlorTexture>("Brick", image));
        auto material = std::make_unique<VexlorMaterial>();
        material->Name = "Stone";
        // The texture reference is set before the material is added, so it is in place at commit.
        material->SetTexture(brick);
        stone = t->Add(std::move(material));
        auto layer = std::make_unique<VexlorLayer>("Walls");
        // SetLinetype returns the layer, so the calls chain.
        layer->SetLinetype(hidden)->SetMaterial(stone);
        walls = t->Add(std::move(layer));
        old = t->Add(std::make_unique<VexlorLayer>("Old"));
        auto point = std::make_unique<TestPoint>(gp_Pnt(1, 2, 0));
        point->SetLayer(walls);
        point->SetLinetype(t->FindLinetype("Continuous"));
        entity = t->Add(std::move(point));
        auto box = std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
        box->SetLayer(walls);
        box->SetMaterial(stone);
        solid = t->Add(std::move(box));
        settings = db.GetSettingsId();
        // The settings object is taken for writing inside the transaction, then given the current
        // layer and line type.
        auto* current = t->GetWriteAs<VexlorDocSettings>(settings);
        current->SetLayer(walls);
        current->SetLinetype(hidden);
        t->Commit();
        t = db.StartTransaction();
        t->Erase(old);
        t->Commit();
    }

    template <class T>
    T& Object(int id)
    {
        // A static_cast on the stored pointer, so the caller must name a class the object really
        // is. Writes through it bypass transactions, which is how each fault is made.
        return *static_cast<T*>(db.GetObjectPtr(id));
    }
    // The layer names as the store keeps them, changed in place.
    NameTable& Layers() { return const_cast<NameTable&>(db.GetNameTable(TableKind::Layer)); }
    // Supplies the class name that the "is a %3" messages quote.
    QString ClassOf(int id) const { return db.GetObjectPtr(id)->GetClassName(); }

    VexlorDatabase db;
    // The ids stay -1 until the constructor assigns them.
    int hidden = -1, brick = -1, stone = -1, walls = -1, old = -1, entity = -1, solid = -1, settings = -1;
};

TEST(DatabaseCheck, ASoundDrawingHasNoFaults)
{
    Drawing d;
    // The erased layer must still be in the store, so the clean result shows the check accepts
    // erased objects nobody refers to.
    ASSERT_TRUE(d.db.GetObjectPtr(d.old)->IsErased());
    EXPECT_EQ(CheckDatabase(d.db), std::vector<QString>());
    VexlorDatabase fresh;
    // A newly created database must also pass.
    EXPECT_EQ(CheckDatabase(fresh), std::vector<QString>());
}

// Each invariant broken once, each with its own message and nothing else. (An
// empty slot in the store, which the check also reports, cannot be made: the
// store takes no null object.)
TEST(DatabaseCheck, EachBrokenInvariantIsReportedInItsOwnWords)
{
    const struct {
        const char* name;
        // Breaks one invariant in the drawing.
        std::function<void(Drawing&)> make;
        // Builds the expected messages after make has run, so values that make changed, such as
        // list sizes, are read afterwards.
        std::function<std::vector<QString>(Drawing&)> expected;
    } cases[] = {
        {"repeated handle",
         [](Drawing& d) { d.Object<VexlorDbObject>(d.entity).SetHandle(d.db.GetHandleAt(d.walls)); },
         [](Drawing& d) {
             // The point takes the walls layer's handle, so two objects share one.
             return std::vector<QString>{QString("object %1 repeats handle %2").arg(d.entity).arg(d.db.GetHandleAt(d.walls))};
         }},
        {"handle past the next", [](Drawing& d) { d.Object<VexlorDbObject>(d.entity).SetHandle(d.db.GetNextHandle()); },
         [](Drawing& d) {
             const int next = d.db.GetNextHandle();
             // The next handle itself is outside the range, which runs from 0 to one below it.
             return std::vector<QString>{QString("object %1 has handle %2, outside 0..%3").arg(d.entity).arg(next).arg(next - 1)};
         }},
        {"entity on a missing layer", [](Drawing& d) { d.Object<VexlorEntity>(d.entity).SetLayer(d.db.GetCount() + 5); },
         [](Drawing& d) {
             // GetCount() + 5 lies past every id in the store.
             return std::vector<QString>{QString("object %1: its layer %2 does not exist").arg(d.entity).arg(d.db.GetCount() + 5)};
         }},
        {"entity on an erased layer", [](Drawing& d) { d.Object<VexlorEntity>(d.entity).SetLayer(d.old); },
         [](Drawing& d) { return std::vector<QString>{QString("object %1: its layer %2 is erased").arg(d.entity).arg(d.old)}; }},
        {"entity on a texture", [](Drawing& d) { d.Object<VexlorEntity>(d.entity).SetLayer(d.brick); },
         [](Drawing& d) {
             // A texture id used as a layer is reported with the texture's class name.
             return std::vector<QString>{
                 QString("object %1: its layer %2 is a %3").arg(d.entity).arg(d.brick).arg(d.ClassOf(d.brick))};
         }},
        {"entity's own line type a layer", [](Drawing& d) { d.Object<VexlorEntity>(d.entity).SetLinetype(d.walls); },
         [](Drawing& d) {
             return std::vector<QString>{
                 QString("object %1: its line type %2 is a %3").arg(d.entity).arg(d.walls).arg(d.ClassOf(d.walls))};
         }},
        {"solid's own material a texture", [](Drawing& d) { d.Object<VexlorSurfaced>(d.solid).SetMaterial(d.brick); },
         [](Drawing& d) {
             return std::vector<QString>{
                 QString("object %1: its material %2 is a %3").arg(d.solid).arg(d.brick).arg(d.ClassOf(d.brick))};
         }},
        {"layer's line type missing", [](Drawing& d) { d.Object<VexlorLayer>(d.walls).SetLinetype(d.db.GetCount()); },
         [](Drawing& d) {
             // An id equal to the count already lies past the store.
             return std::vector<QString>{QString("object %1: its line type %2 does not exist").arg(d.walls).arg(d.db.GetCount())};
         }},
        {"layer's material erased", [](Drawing& d) { d.Object<VexlorLayer>(d.walls).SetMaterial(d.old); },
         [](Drawing& d) { return std::vector<QString>{QString("object %1: its material %2 is erased").arg(d.walls).arg(d.old)}; }},
        {"material's texture a material", [](Drawing& d) { d.Object<VexlorMaterial>(d.stone).SetTexture(d.stone); },
         [](Drawing& d) {
             // The material names itself as its texture.
             return std::vector<QString>{
                 QString("object %1: its texture %2 is a %3").arg(d.stone).arg(d.stone).arg(d.ClassOf(d.stone))};
         }},
        {"settings erased", [](Drawing& d) { d.Object<VexlorDbObject>(d.settings).SetErased(true); },
         [](Drawing& d) { return std::vector<QString>{QString("the settings object %1 is missing").arg(d.settings)}; }},
        {"current layer missing", [](Drawing& d) { d.Object<VexlorDocSettings>(d.settings).SetLayer(d.db.GetCount() + 1); },
         [](Drawing& d) {
             // References held by the settings object are reported as "current" ones.
             return std::vector<QString>{
                 QString("object %1: its current layer %2 does not exist").arg(d.settings).arg(d.db.GetCount() + 1)};
         }},
        {"current line type a material", [](Drawing& d) { d.Object<VexlorDocSettings>(d.settings).SetLinetype(d.stone); },
         [](Drawing& d) {
             return std::vector<QString>{
                 QString("object %1: its current line type %2 is a %3").arg(d.settings).arg(d.stone).arg(d.ClassOf(d.stone))};
         }},
        {"names list longer than the map", [](Drawing& d) { d.Layers().names.push_back("Walls"); },
         [](Drawing& d) {
             const NameTable& layers = d.Layers();
             // A duplicate "Walls" is added to the names list only, so the list has one more entry
             // than the map.
             return std::vector<QString>{QString("the layer names list %1 names, the map %2")
                                             .arg(layers.names.size())
                                             .arg(layers.map.GetCount())};
         }},
        {"map names an erased layer",
         [](Drawing& d) {
             // The erased layer is put into both the list and the map, so the sizes still agree
             // and only the dead target is reported. The map's keys are upper case, as "WALLS"
             // below shows.
             d.Layers().names.push_back("Old");
             d.Layers().map.Add("OLD", d.old);
         },
         [](Drawing& d) { return std::vector<QString>{QString("the layer map lists \"OLD\" as %1, not a live layer").arg(d.old)}; }},
        {"renamed behind the map", [](Drawing& d) { d.Object<VexlorLayer>(d.walls).Name = "Doors"; },
         [](Drawing& d) {
             // The object is renamed while the map key "WALLS" still points at it.
             return std::vector<QString>{QString("the layer map lists \"WALLS\" for %1, named \"Doors\"").arg(d.walls)};
         }},
        {"names list a name the map lacks",
         [](Drawing& d) {
             // The name is changed in the list only. The sizes still agree, so only the unknown
             // name is reported.
             for (QString& name : d.Layers().names)
                 if (name == "Walls")
                     name = "Doors";
         },
         [](Drawing&) { return std::vector<QString>{"the layer names list \"Doors\", which the map lacks"}; }},
        {"layer left out of the map",
         [](Drawing& d) {
             NameTable& layers = d.Layers();
             // The map is rebuilt without the walls layer, and its name is dropped from the list.
             // The sizes stay equal, so only the missing layer is reported.
             NameMap kept;
             for (const auto& [key, id] : layers.map)
                 if (id != d.walls)
                     kept.Add(key, id);
             layers.map = kept;
             layers.names.erase(std::find(layers.names.begin(), layers.names.end(), "Walls"));
         },
         [](Drawing& d) { return std::vector<QString>{QString("layer %1 \"Walls\" is not in the name map").arg(d.walls)}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        // The baseline must be clean, or the comparison below could not isolate the single fault.
        ASSERT_EQ(CheckDatabase(d.db), std::vector<QString>());
        c.make(d);
        EXPECT_EQ(CheckDatabase(d.db), c.expected(d));
    }
}

}  // namespace
