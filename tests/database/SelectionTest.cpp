#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <NCollection_Handle.hxx>

#include "database/VexlorSelection.h"

namespace {
Handle(AIS_InteractiveObject) shown(int id)
{
    Handle(AIS_InteractiveObject) o = new AIS_Shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    if (id >= 0)
        o->SetOwner(NCollection_Handle<int>(new int(id)));
    return o;
}
}  // namespace

TEST(Selection, IdsFromDisplayObjectsOnceEachInOrder)
{
    VexlorSelection s({shown(7), shown(3), shown(7), shown(-1)});  // -1: a preview without an owner
    EXPECT_EQ(s.Values(), (std::vector<int>{7, 3}));
    s.Add(3).Add(9);
    EXPECT_EQ(s.Values(), (std::vector<int>{7, 3, 9}));
    EXPECT_TRUE(s.Contains(9));
    s.SetFromObjects({shown(1)});
    EXPECT_EQ(s.Values(), (std::vector<int>{1}));
    EXPECT_TRUE(s.Clear().IsEmpty());
}

TEST(Selection, Filters)
{
    VexlorSelectionFilterSkipOne skip(5);
    EXPECT_FALSE(skip.Accept(5));
    EXPECT_TRUE(skip.Accept(6));
    VexlorSelection chosen;
    VexlorSelectionFilterDuplicates dup(chosen);
    EXPECT_TRUE(dup.Accept(1));
    chosen.Add(1);
    EXPECT_FALSE(dup.Accept(1));
    EXPECT_TRUE(dup.Accept(2));
}
