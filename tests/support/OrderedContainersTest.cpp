/*
 * Checks that OrderedMap, OrderedSet and IdSet keep first insertion order. OrderedMap keeps
 * duplicate keys, and its look-ups find the first of them. Set overwrites or appends, and the sets
 * refuse duplicates.
 */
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
    // Add keeps the duplicate, so there are three entries and the second "B" sits at index 2.
    EXPECT_EQ(m.GetCount(), 3);
    EXPECT_EQ(m.Find("B"), 0);
    EXPECT_EQ(*m.Get("B"), 1);
    EXPECT_EQ(m.GetKey(2), "B");
    // The two-argument Get returns the given default for an absent key.
    EXPECT_EQ(m.Get("C", -1), -1);
}

TEST(OrderedMap, SetReplacesTheFirstEntryOrAppends)
{
    OrderedMap<QString, int> m;
    m.Set("x", 1);
    m.Set("y", 2);
    // Set on an existing key overwrites the value at index 0 instead of appending, so the count
    // stays 2.
    m.Set("x", 5);
    ASSERT_EQ(m.GetCount(), 2);
    EXPECT_EQ(m.GetKey(0), "x");
    EXPECT_EQ(m[0], 5);
}

TEST(OrderedSet, KeepsFirstInsertionOrderWithoutDuplicates)
{
    OrderedSet<int> s;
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

// Small sets hash their ids, big ones keep a bit per id: both keep the first
// insertion order, refuse duplicates and answer membership alike, also across
// the switch, for negative values and after Clear.
TEST(IdSet, KeepsOrderAndMembershipSmallAndBig)
{
    // The counts 4095, 4096 and 4097 straddle the size where the comment above says IdSet changes
    // form.
    for (const int count : {3, 4095, 4096, 4097, 20000}) {
        SCOPED_TRACE(count);
        IdSet s;
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) {
            // 7919 and 100003 are coprime, so each i below 100003 gives a distinct residue. Every
            // 97th id is moved below zero (for i = 97, 68122 becomes -131878), so all ids stay
            // distinct.
            const int id = (i * 7919) % 100003 - (i % 97 == 0 ? 200000 : 0);  // spread, a few negative
            EXPECT_TRUE(s.Add(id));
            expected.push_back(id);
        }
        // Re-adding every third id must fail and leave the order unchanged.
        for (int i = 0; i < count; i += 3)
            EXPECT_FALSE(s.Add(expected[size_t(i)]));
        EXPECT_EQ(s.Values(), expected);
        EXPECT_EQ(s.GetCount(), count);
        for (int id : expected)
            ASSERT_TRUE(s.Contains(id)) << id;
        // These lie outside every generated id: residues stay below 100003, and moved ids lie
        // between -200000 and below -99996.
        for (int id : {100003, 100004, -1, -200001, 1 << 30})
            EXPECT_FALSE(s.Contains(id)) << id;

        s.Clear();
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_FALSE(s.Contains(expected.back()));
        // After Clear, an id added earlier can be added again.
        EXPECT_TRUE(s.Add(expected.back()));
        EXPECT_TRUE(s.Contains(expected.back()));
    }
}
