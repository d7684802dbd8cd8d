#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Core/Containers/StringHashMap.h"

namespace
{
TEST(StringHashMap, InsertKeepsTheFirstValueAndErasedKeysAreGone)
{
    StringHashMap<int> map;
    EXPECT_EQ(map.find(core::string("absent")), nullptr);
    EXPECT_TRUE(map.insert(core::string("a"), 1));
    EXPECT_FALSE(map.insert(core::string("a"), 2));
    ASSERT_NE(map.find(core::string("a")), nullptr);
    EXPECT_EQ(*map.find(core::string("a")), 1);
    EXPECT_EQ(map.bucket_count(), 64u);
    EXPECT_TRUE(map.erase(core::string("a")));
    EXPECT_FALSE(map.erase(core::string("a")));
    EXPECT_EQ(map.find(core::string("a")), nullptr);
    EXPECT_TRUE(map.empty());
}

TEST(StringHashMap, GrowingKeepsEveryEntryAndStoredHashesFollowTheSeededHash)
{
    StringHashMap<int> map;
    std::map<std::string, int> expected;
    for (int i = 0; i < 500; ++i)
    {
        const std::string key = "scene/" + std::to_string(i * 7919);
        map.insert(core::string(key.c_str()), i);
        expected[key] = i;
    }
    EXPECT_EQ(map.size(), expected.size());
    EXPECT_EQ(map.bucket_count(), 1024u) << "two thirds of the buckets at most are used";
    std::map<std::string, int> visited;
    map.for_each([&](const core::string& key, int value) { visited[key.c_str()] = value; });
    EXPECT_EQ(visited, expected);
    for (int i = 0; i < 500; i += 2)
        map.erase(core::string(("scene/" + std::to_string(i * 7919)).c_str()));
    for (int i = 1; i < 500; i += 2)
        EXPECT_NE(map.find(core::string(("scene/" + std::to_string(i * 7919)).c_str())), nullptr);
    EXPECT_EQ(StringHashMapHash("abc", 3), XXH32("abc", 3, 0x8f37154b) & ~3u);
}
}
