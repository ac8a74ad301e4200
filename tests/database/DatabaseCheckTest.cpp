#include <gtest/gtest.h>

#include <functional>

#include "DatabaseTestKit.h"
#include "database/DatabaseCheck.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"

namespace {

// A drawing with a second layer and a point on it, then one fault made behind the
// transactions' back, as a faulty command or reader would leave it.
struct Drawing {
    Drawing()
    {
        VexlorTransaction* t = db.StartTransaction();
        auto layer = std::make_unique<VexlorLayer>();
        layer->Name = "Walls";
        walls = t->Add(std::move(layer));
        auto point = std::make_unique<TestPoint>(gp_Pnt(1, 2, 0));
        point->SetLayer(walls);
        point->SetLinetype(t->FindLinetype("Continuous"));
        entity = t->Add(std::move(point));
        t->Commit();
    }
    VexlorDatabase db;
    int walls = -1, entity = -1;
};

struct FaultCase {
    const char* name;
    std::function<void(Drawing&)> make;
    const char* expected;  // a part of the fault's line
};

TEST(DatabaseCheck, ASoundDrawingHasNoFaults)
{
    Drawing d;
    EXPECT_TRUE(CheckDatabase(d.db).empty());
    VexlorDatabase fresh;
    EXPECT_TRUE(CheckDatabase(fresh).empty());
}

TEST(DatabaseCheck, EachFaultIsFound)
{
    const FaultCase cases[] = {
        {"repeated handle", [](Drawing& d) { d.db.GetObjectPtr(d.entity)->SetHandle(d.db.GetHandleAt(d.walls)); },
         "repeats handle"},
        {"handle past the next", [](Drawing& d) { d.db.GetObjectPtr(d.entity)->SetHandle(d.db.GetNextHandle()); },
         "outside"},
        {"entity on an erased layer", [](Drawing& d) { d.db.GetObjectPtr(d.walls)->SetErased(true); }, "is erased"},
        {"entity on a missing layer",
         [](Drawing& d) { d.db.GetObjectPtr(d.entity)->SetLayer(d.db.GetCount() + 5); }, "does not exist"},
        {"line type that is a layer",
         [](Drawing& d) { static_cast<VexlorEntity*>(d.db.GetObjectPtr(d.entity))->SetLinetype(d.walls); },
         "its line type"},
        {"renamed behind the map", [](Drawing& d) { static_cast<VexlorLayer*>(d.db.GetObjectPtr(d.walls))->Name = "Doors"; },
         "named \"Doors\""},
        {"erased layer still mapped",
         [](Drawing& d) {
             d.db.GetObjectPtr(d.entity)->SetLayer(d.db.GetNameTable(TableKind::Layer).map.Get("0", -1));
             d.db.GetObjectPtr(d.walls)->SetErased(true);
         },
         "not a live layer"},
    };
    for (const FaultCase& c : cases) {
        Drawing d;
        c.make(d);
        const std::vector<QString> faults = CheckDatabase(d.db);
        ASSERT_FALSE(faults.empty()) << c.name;
        EXPECT_TRUE(faults.front().contains(QLatin1String(c.expected))) << c.name << ": " << faults.front().toStdString();
    }
}

TEST(DatabaseCheck, ALayerMissingFromTheMapIsFound)
{
    Drawing d;
    VexlorTransaction* t = d.db.StartTransaction();
    auto layer = std::make_unique<VexlorLayer>();
    layer->Name = "Roof";
    t->Add(std::move(layer));
    t->Commit();
    ASSERT_TRUE(CheckDatabase(d.db).empty());
    static_cast<VexlorLayer*>(d.db.GetObjectPtr(d.walls))->Name = "Roof";  // two layers named alike now
    bool unmapped = false;
    for (const QString& fault : CheckDatabase(d.db))
        unmapped = unmapped || fault.contains(QLatin1String("not in the name map")) || fault.contains(QLatin1String("named"));
    EXPECT_TRUE(unmapped);
}

}  // namespace
