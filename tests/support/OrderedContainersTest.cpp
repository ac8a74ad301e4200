#include <gtest/gtest.h>

#include <QString>

#include "support/OrderedMap.h"
#include "support/OrderedSet.h"

TEST(OrderedMap, FirstEntryWinsAndOrderIsKept)
{
    OrderedMap<QString, int> m;
    m.Add("B", 1);
    m.Add("A", 2);
    m.Add("B", 3);
    EXPECT_EQ(m.GetCount(), 3);
    EXPECT_EQ(m.Find("B"), 0);
    EXPECT_EQ(*m.Get("B"), 1);
    EXPECT_EQ(m.GetKey(2), "B");
    EXPECT_EQ(m.Get("C", -1), -1);
}

TEST(OrderedMap, SetReplacesTheFirstEntryOrAppends)
{
    OrderedMap<QString, int> m;
    m.Set("x", 1);
    m.Set("y", 2);
    m.Set("x", 5);
    ASSERT_EQ(m.GetCount(), 2);
    EXPECT_EQ(m.GetKey(0), "x");
    EXPECT_EQ(m[0], 5);
}

TEST(OrderedSet, KeepsFirstInsertionOrderWithoutDuplicates)
{
    IdSet s;
    EXPECT_TRUE(s.Add(5));
    EXPECT_TRUE(s.Add(2));
    EXPECT_FALSE(s.Add(5));
    EXPECT_EQ(s.Values(), (std::vector<int>{5, 2}));
    EXPECT_TRUE(s.Contains(2));
    EXPECT_FALSE(s.Contains(7));
    EXPECT_EQ(s.Find(2), 1);
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
}
