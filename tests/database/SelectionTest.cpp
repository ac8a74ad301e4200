/*
 * Checks that the skip filter rejects only its own value and the duplicates filter rejects what
 * the watched selection already holds.
 */
#include <gtest/gtest.h>

#include "database/VexlorSelection.h"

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
