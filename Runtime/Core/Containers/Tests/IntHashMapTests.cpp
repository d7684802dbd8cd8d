#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"

namespace
{
// Keys whose probe paths start at the same bucket of a 64-bucket table.
template<typename Map>
std::vector<int> KeysSharingAHomeBucket(size_t count)
{
    std::vector<int> keys;
    uint32_t home = (Map::hash_key(0) >> Map::kIndexShift) & 63;
    for (int key = 0; keys.size() < count; ++key)
        if (((Map::hash_key(key) >> Map::kIndexShift) & 63) == home)
            keys.push_back(key);
    return keys;
}
}

TEST(IntHashMap, StoredHashesClearTheLowBitsOfTheJenkinsMix)
{
    EXPECT_EQ(JenkinsIntegerHash(12345) & ~3u, IntHashMap<int>::hash_key(12345));
    for (int key : {0, 1, -1, -2, 0x7fffffff, -0x7fffffff - 1})
    {
        EXPECT_NE(IntHashMap<int>::kEmptyHash, IntHashMap<int>::hash_key(key));
        EXPECT_NE(IntHashMap<int>::kDeletedHash, IntHashMap<int>::hash_key(key));
    }
}

TEST(IntHashMap, StartsSharedThenGrowsTo64AndDoublesWhenFull)
{
    IntHashMap<int> map(kMemTest);
    EXPECT_EQ(1u, map.bucket_count());
    EXPECT_TRUE(map.find(5) == map.end());
    EXPECT_FALSE(map.erase(5));

    EXPECT_TRUE(map.insert(0, 0).second);
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(41u, map.free_budget());

    for (int key = 1; key < 42; ++key)
        map.insert(key, key * 100);
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(0u, map.free_budget());

    map.insert(42, 4200);
    EXPECT_EQ(128u, map.bucket_count());
    EXPECT_EQ(85u - 43u, map.free_budget());
    for (int key = 0; key <= 42; ++key)
    {
        auto it = map.find(key);
        ASSERT_TRUE(it != map.end()) << key;
        EXPECT_EQ(key * 100, it->value);
    }
}

TEST(IntHashMap, ALowLiveCountRebuildsAtTheSameSize)
{
    IntHashMap<int> map;
    for (int key = 0; key < 5000; ++key)
    {
        map.insert(key, key);
        if (key >= 3)
            map.erase(key - 3);
    }
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(3u, map.size());
    for (int key = 4997; key < 5000; ++key)
        EXPECT_TRUE(map.find(key) != map.end());
}

TEST(IntHashMap, ProbesPassDeletedBucketsAndInsertsReuseThem)
{
    using Map = IntHashMap<void*>;
    std::vector<int> keys = KeysSharingAHomeBucket<Map>(3);
    int values[3];
    Map map;
    for (int i = 0; i < 3; ++i)
        map.insert(keys[i], &values[i]);
    uint32_t budget = map.free_budget();

    map.erase(keys[0]);
    map.erase(keys[1]);
    auto found = map.find(keys[2]);
    ASSERT_TRUE(found != map.end());
    EXPECT_EQ(&values[2], found->value);
    EXPECT_TRUE(map.find(keys[0]) == map.end());

    // Taking a deleted bucket spends no budget.
    EXPECT_TRUE(map.insert(keys[1], &values[1]).second);
    EXPECT_EQ(budget, map.free_budget());
    EXPECT_EQ(2u, map.size());

    // A key already present keeps its first value.
    auto again = map.insert(keys[2], &values[0]);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(&values[2], again.first->value);
}

TEST(IntHashMap, IteratesEveryEntryOnce)
{
    IntHashMap<int> map;
    std::map<int, int> expected;
    for (int key = -50; key < 50; key += 3)
    {
        map.insert(key, key * 2);
        expected[key] = key * 2;
    }
    map.erase(-50);
    expected.erase(-50);

    std::map<int, int> seen;
    for (const auto& bucket : map)
        EXPECT_TRUE(seen.emplace(bucket.key, bucket.value).second);
    EXPECT_EQ(expected, seen);

    map.clear();
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_EQ(64u * 2 / 3, map.free_budget());

    map.rehash(1000);
    EXPECT_EQ(1024u, map.bucket_count());
}

TEST(StlAllocator, StandardContainersTakeTheirBlocksWithTheLabel)
{
    std::vector<core::string, stl_allocator<core::string, kMemTestId>> strings;
    for (int i = 0; i < 20; ++i)
        strings.emplace_back("a string long enough to take a block");
    EXPECT_EQ(20u, strings.size());
    EXPECT_EQ(kMemTest, strings.get_allocator().label());

    std::map<int, core::string, std::less<int>, stl_allocator<std::pair<const int, core::string>, kMemTestId>> byKey;
    byKey[3] = "three";
    byKey[1] = "one";
    EXPECT_EQ(core::string("one"), byKey.begin()->second);
    EXPECT_TRUE(byKey.find(2) == byKey.end());
}
