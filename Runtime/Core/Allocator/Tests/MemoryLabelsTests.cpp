/*
 * Checks the names printed for label ids: 126 and 143 have names of their own, while 144 and 655
 * both come out as "Custom".
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/MemoryLabels.h"

TEST(MemoryLabels, NamesFollowTheirIds)
{
    EXPECT_STREQ("TempLabels", GetMemLabelName(kMemTempLabels));
    EXPECT_STREQ("NewDelete", GetMemLabelName(MemLabelId{9}));
    EXPECT_STREQ("Test", GetMemLabelName(MemLabelId{103}));
    EXPECT_STREQ("Bootstrap", GetMemLabelName(MemLabelId{126}));
    EXPECT_STREQ("CachingManager", GetMemLabelName(MemLabelId{143}));
    EXPECT_STREQ("Custom", GetMemLabelName(MemLabelId{144}));
    EXPECT_STREQ("Custom", GetMemLabelName(MemLabelId{655}));
}
