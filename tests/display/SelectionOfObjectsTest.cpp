/*
 * Checks that a selection built from displayed objects takes the integer id each object's owner
 * holds, once per id in first-seen order, skipping objects with no owner, and that a null object
 * gives id -1.
 */
#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <NCollection_Handle.hxx>

#include "display/EntityOwner.h"

namespace {
Handle(AIS_InteractiveObject) shown(int id)
{
    Handle(AIS_InteractiveObject) o = new AIS_Shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    // A negative id leaves the object with no owner, as a preview has.
    if (id >= 0)
        o->SetOwner(NCollection_Handle<int>(new int(id)));
    return o;
}
}  // namespace

TEST(Selection, IdsFromDisplayObjectsOnceEachInOrder)
{
    // -1: a preview without an owner.
    VexlorSelection s = SelectionOfObjects({shown(7), shown(3), shown(7), shown(-1)});
    EXPECT_EQ(s.Values(), (std::vector<int>{7, 3}));
    s.Add(3).Add(9);
    EXPECT_EQ(s.Values(), (std::vector<int>{7, 3, 9}));
    EXPECT_TRUE(s.Contains(9));
    EXPECT_EQ(SelectionOfObjects({shown(1)}).Values(), (std::vector<int>{1}));
    EXPECT_EQ(EntityIdOf(shown(4)), 4);
    EXPECT_EQ(EntityIdOf(nullptr), -1);
    EXPECT_TRUE(s.Clear().IsEmpty());
}
