// The realtime GI runtime's helpers: attaching its data to the scene's
// lighting data only under the expected id, with one change notification,
// and the system hash index with its duplicates and misses.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/RealtimeGIData.h"

namespace
{
int s_Notifications = 0;
void CountNotification()
{
    ++s_Notifications;
}

GISystemRecord Record(uint64_t first, uint64_t second, int32_t index)
{
    GISystemRecord record;
    record.hash = {first, second};
    std::memcpy(record.value, &index, sizeof(index));
    return record;
}

TEST(RealtimeGIDataTest, RuntimeDataIsAttachedOnlyUnderTheExpectedIdWithOneNotification)
{
    GlobalCallbacks::Get().realtimeGIChanged.Register(&CountNotification);
    s_Notifications = 0;
    SceneLightingData lighting;
    lighting.expectedRuntimeDataID = 7;
    const RealtimeGIRuntimeData wrong{8};
    const RealtimeGIRuntimeData right{7};

    EXPECT_FALSE(SetRealtimeGIData(lighting, &wrong));
    EXPECT_FALSE(SetRealtimeGIData(lighting, nullptr)) << "none is expected only under id 0";
    EXPECT_EQ(lighting.runtimeData, nullptr);
    EXPECT_EQ(s_Notifications, 0);

    EXPECT_TRUE(SetRealtimeGIData(lighting, &right));
    EXPECT_EQ(lighting.runtimeData, &right);
    EXPECT_EQ(s_Notifications, 1);

    SceneLightingData unexpected;
    EXPECT_TRUE(SetRealtimeGIData(unexpected, nullptr)) << "the shutdown's detach";
    EXPECT_EQ(s_Notifications, 2);
    GlobalCallbacks::Get().realtimeGIChanged.Unregister(&CountNotification);
}

TEST(RealtimeGIDataTest, TheHashIndexFindsSystemsByWordOrderAndTheFirstOfDuplicates)
{
    dynamic_array<GISystemRecord> systems(kMemGI);
    systems.push_back(Record(5, 1, 0));
    systems.push_back(Record(1, 9, 1));
    systems.push_back(Record(~uint64_t(0), 0, 2));  // unsigned: sorts last
    systems.push_back(Record(1, 2, 3));
    systems.push_back(Record(5, 1, 4));  // the same hash as record 0
    SystemHashIndex index;
    index.Build(systems);

    struct Case
    {
        GISystemHash key;
        int32_t expected;
    };
    const Case cases[] = {{{1, 2}, 3}, {{1, 9}, 1}, {{~uint64_t(0), 0}, 2}, {{5, 1}, 0}, {{5, 2}, -1}, {{0, 0}, -1}};
    for (const Case& test : cases)
        EXPECT_EQ(index.Lookup(test.key), test.expected) << test.key.first << ", " << test.key.second;
    EXPECT_EQ(index.Find({9, 9}), index.End());

    // Rebuilt from fewer records, nothing of the old ones is left.
    systems.resize_fill(1);
    index.Build(systems);
    EXPECT_EQ(index.Lookup({1, 9}), -1);
    EXPECT_EQ(index.Lookup({5, 1}), 0);
}
}  // namespace
