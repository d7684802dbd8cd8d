/*
 * Feeds made-up sets of connected displays to the display list and checks which entry each one
 * gets. An update takes the full set of handles, so a display left out of it counts as unplugged.
 * The list outlives a test, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include "Classes/PlatformDisplayList.h"
#include "Classes/PlatformPauseEvents.h"

namespace
{
class PlatformDisplayList : public testing::Test
{
protected:
    void SetUp() override { ResetDisplayList(); }
    void TearDown() override
    {
        ResetDisplayList();
        ResetPlatformPauseEvents();
    }

    // Only the addresses matter: they serve as distinct display handles.
    int main = 0, second = 0, third = 0;
};

TEST_F(PlatformDisplayList, AnUnpluggedDisplayLeavesItsEntryFreeForTheNextOne)
{
    const void* both[] = {&main, &second};
    UpdateDisplayList(both, 2);
    EXPECT_TRUE(IsDisplayListChanged());
    ASSERT_NE(nullptr, GetDisplayEntry(1));
    EXPECT_EQ(&second, GetDisplayEntry(1)->handle);

    const void* mainOnly[] = {&main};
    UpdateDisplayList(mainOnly, 1);
    // The count keeps the freed entry, so code that walks the entries must expect null among them.
    EXPECT_EQ(2, GetDisplayEntryCount());
    EXPECT_EQ(nullptr, GetDisplayEntry(1));
    EXPECT_EQ(&main, GetDisplayEntry(0)->handle);

    // The main display now comes second in the array but keeps entry 0, and the new one takes the
    // free entry 1.
    const void* replugged[] = {&third, &main};
    UpdateDisplayList(replugged, 2);
    EXPECT_EQ(2, GetDisplayEntryCount());
    EXPECT_EQ(&main, GetDisplayEntry(0)->handle);
    ASSERT_NE(nullptr, GetDisplayEntry(1));
    EXPECT_EQ(&third, GetDisplayEntry(1)->handle);
}

TEST_F(PlatformDisplayList, ListsAtMostEightDisplays)
{
    int displays[10];
    const void* handles[10];
    for (int i = 0; i < 10; ++i)
        handles[i] = &displays[i];
    UpdateDisplayList(handles, 10);
    EXPECT_EQ(kMaxDisplays, GetDisplayEntryCount());
    EXPECT_EQ(&displays[7], GetDisplayEntry(7)->handle);
    for (int index : {-1, 8, 9})
        EXPECT_EQ(nullptr, GetDisplayEntry(index)) << index;
}

TEST_F(PlatformDisplayList, OnlyTheMainDisplayIsRendered)
{
    EXPECT_TRUE(ShouldRenderDisplay(0));
    EXPECT_FALSE(ShouldRenderDisplay(1));
    EXPECT_FALSE(ShouldRenderDisplay(-1));
}

TEST_F(PlatformDisplayList, TheNextPassAnnouncesTheChangeOnce)
{
    const void* mainOnly[] = {&main};
    UpdateDisplayList(mainOnly, 1);
    // Delivering the pending events clears the changed flag that the update raised.
    DeliverPendingApplicationEvents();
    EXPECT_FALSE(IsDisplayListChanged());
}
}
