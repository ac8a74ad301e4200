/*
 * Checks the class registry that creates database objects by name, along with the fields
 * VexlorDbObject carries through Clone and through XML. The fixture registers the classes before
 * each test, and registering again is shown to change nothing.
 */
#include <gtest/gtest.h>

#include "database/DbClassRegistry.h"
#include "database/PolyXMLUnknown.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "support/XmlIO.h"

class ClassRegistry : public testing::Test {
protected:
    void SetUp() override { RegisterDbClasses(); }
};

TEST_F(ClassRegistry, RegisteredNamesRoundTrip)
{
    for (const char* name : {"VexlorDbObject", "VexlorEntity", "VexlorLayer", "VexlorLinetype", "VexlorDocSettings"}) {
        auto o = DbClassRegistry::CreateInstance(name);
        ASSERT_TRUE(o) << name;
        EXPECT_EQ(o->GetClassName(), name);
        EXPECT_EQ(o->Clone()->GetClassName(), name);
    }
}

TEST_F(ClassRegistry, UnknownNamesCreateNothing)
{
    // A name that exists as a class but was not registered still creates nothing.
    EXPECT_FALSE(DbClassRegistry::CreateInstance("VexlorPlanarCurve"));
    EXPECT_FALSE(DbClassRegistry::CreateInstance("NoSuchClass"));
    // An unknown-class holder reports "*UNKNOWN*", not the name "Foo" it was built with.
    EXPECT_EQ(PolyXMLUnknown("Foo", "<Foo/>").GetClassName(), "*UNKNOWN*");
    RegisterDbClasses();  // twice changes nothing
    EXPECT_EQ(DbClassRegistry::CreateInstance("VexlorLayer")->GetClassName(), "VexlorLayer");
}

TEST_F(ClassRegistry, CopiesKeepBaseFieldsButNotTheOwner)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    // Handle 4 is requested in a fresh database, and the write copy is owned by the transaction.
    VexlorDbObject* w = t->GetWrite(4);
    ASSERT_EQ(w->GetOwner(), t);
    w->SetErased(true);
    auto copy = w->Clone();
    EXPECT_TRUE(copy->IsErased());
    EXPECT_EQ(copy->GetDatabase(), &db);
    EXPECT_EQ(copy->GetHandle(), 4);
    // A clone keeps the erased flag, the database and the handle, but drops the owner.
    EXPECT_EQ(copy->GetOwner(), nullptr);
    VexlorDbObject fresh;
    EXPECT_EQ(fresh.GetHandle(), -1);
    EXPECT_FALSE(fresh.IsErased());
    EXPECT_EQ(fresh.GetDatabase(), nullptr);
    // The open transaction is aborted before the database goes out of scope.
    db.AbortAllTransactions();
}

TEST_F(ClassRegistry, ReadingTheHandleClearsTheErasedFlag)
{
    VexlorLayer layer("A");
    layer.SetHandle(7);
    QByteArray xml = StoreAsXml("o", [&](XmlIO& io) { layer.Xmlize(io); });
    VexlorLayer back;
    // The flag is set before loading so that the test can see that reading the handle clears it.
    back.SetErased(true);
    ASSERT_TRUE(LoadFromXml(xml, "o", [&](XmlIO& io) { back.Xmlize(io); }));
    EXPECT_FALSE(back.IsErased());
    EXPECT_EQ(back.GetHandle(), 7);
    EXPECT_EQ(back.Name, "A");
    // The layer's unset linetype is written as 4294967295, which is 2³² - 1.
    EXPECT_TRUE(xml.contains("<Linetype value=\"4294967295\""));
}
