/*
 * Checks a cache that remembers one collision result per grid cell and main direction. A key is
 * the hash of the three cell coordinates combined with a direction class from 0 to 5, so nearby
 * queries facing roughly the same way share an entry. The tests fix the rounding and the tie rules
 * first, then the overwriting of entries and the growth of the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/VoxelCollisionCache.h"

namespace
{
const Vector3f kRight(1, 0, 0);

struct Found
{
    bool present;
    Vector3f point, normal;
    int32_t first, second;
};

// Starts from zeroed fields, so a miss returns defined values beside present = false.
Found LookupAt(const VoxelCollisionCache& cache, const Vector3f& position, const Vector3f& direction, float voxelSize = 1)
{
    Found found{};
    found.present = cache.Lookup(position, direction, found.point, found.normal, found.first, found.second, voxelSize);
    return found;
}

TEST(VoxelCollisionCache, DirectionClasses)
{
    struct Case
    {
        Vector3f direction;
        int expected;
    };
    // The class is twice the index of the longest axis, plus 1 if that component is not positive.
    // Ties go to the earlier axis, so {0, 1, 1} is y and gives 2. The zero vector falls to x and,
    // not being positive, gives 1.
    const Case cases[] = {
        {{1, 0, 0}, 0},  {{-1, 0, 0}, 1},   {{0, 2, 1}, 2},  {{0, -2, 1}, 3}, {{0.1f, 0.2f, 3}, 4},
        {{0, 0, -1}, 5}, {{0, 0, 0}, 1},    {{1, 1, 1}, 0},  {{0, 1, 1}, 2},  {{-1, 1, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelCollisionCache::DirectionClass(c.direction), c.expected)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(VoxelCollisionCache, CellsAreFourTimesAsTallAsWide)
{
    auto key = [](float x, float y, float z) { return VoxelCollisionCache::ComputeKey({x, y, z}, kRight, 1); };
    // With a voxel size of 1 a cell is 4 high: 0.5 and 3.5 both fall in layer 0, while 4.5 falls
    // in layer 1.
    EXPECT_EQ(key(0, 0.5f, 0), key(0, 3.5f, 0));
    EXPECT_NE(key(0, 3.5f, 0), key(0, 4.5f, 0));
    EXPECT_NE(key(0.5f, 0, 0), key(1.5f, 0, 0));
    EXPECT_EQ(key(0.2f, 0, 0.9f), key(0.7f, 1, 0.1f));

    // Coordinates round down, not toward zero; otherwise -0.5 and 0.5 would share cell 0.
    const int32_t minusOne[3] = {-1, 0, 0};
    EXPECT_EQ(key(-0.5f, 0, 0), CityHash64(minusOne, sizeof(minusOne)) ^ 0);
    // 5 / 2.5 = 2, 11 / (4 * 2.5) = 1.1 gives 1, and -5.5 / 2.5 = -2.2 gives -3. The direction is
    // negative z, class 5.
    const int32_t scaled[3] = {2, 1, -3};
    EXPECT_EQ(VoxelCollisionCache::ComputeKey({5, 11, -5.5f}, {0, 0, -1}, 2.5f), CityHash64(scaled, sizeof(scaled)) ^ 5);
}

TEST(VoxelCollisionCache, OutOfRangePositionsStillMakeKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting such floats to int32 directly is undefined in C++, so infinity and huge values
    // clamp to the range and NaN becomes 0.
    const int32_t clamped[3] = {INT32_MAX, 0, INT32_MIN};
    EXPECT_EQ(VoxelCollisionCache::ComputeKey({inf, nan, -1e30f}, kRight, 1), CityHash64(clamped, sizeof(clamped)));
    VoxelCollisionCache cache;
    EXPECT_TRUE(cache.Store({1, 1, 1}, kRight, {}, {}, 0, 0, 0));
}

TEST(VoxelCollisionCache, OneEntryPerCellAndDirection)
{
    VoxelCollisionCache cache;
    EXPECT_FALSE(LookupAt(cache, {0.2f, 0, 0}, kRight).present);

    EXPECT_TRUE(cache.Store({0.2f, 0, 0}, kRight, {1, 2, 3}, {0, 1, 0}, 7, 8, 1));
    EXPECT_TRUE(cache.Store({0.8f, 2, 0.5f}, kRight, {4, 5, 6}, {1, 0, 0}, 9, 10, 1));
    EXPECT_EQ(cache.GetCount(), 1) << "same cell, same direction: overwritten";
    // Another point of the same cell, and a direction whose longest axis is still positive x, so
    // it finds the second entry stored.
    Found found = LookupAt(cache, {0.5f, 1, 0.5f}, {2, 1, 0});
    ASSERT_TRUE(found.present);
    EXPECT_EQ(found.point, Vector3f(4, 5, 6));
    EXPECT_EQ(found.normal, Vector3f(1, 0, 0));
    EXPECT_EQ(found.first, 9);
    EXPECT_EQ(found.second, 10);

    EXPECT_TRUE(cache.Store({0.2f, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 1, 1));
    EXPECT_EQ(cache.GetCount(), 2) << "opposite direction: a second entry";
    EXPECT_EQ(LookupAt(cache, {0.2f, 0, 0}, {-1, 0, 0}).first, 1);
    EXPECT_EQ(LookupAt(cache, {0.2f, 0, 0}, kRight).first, 9);
}

TEST(VoxelCollisionCache, GrowsWhenTwoThirdsAreUsed)
{
    VoxelCollisionCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 1u);
    // Two thirds of 64 is 42.67, so 42 entries still fit and the 43rd doubles the table. Likewise
    // 500 entries exceed two thirds of 512, about 341, and need 1024 buckets.
    for (int i = 0; i < 42; ++i)
        cache.Store({static_cast<float>(i), 0, 0}, kRight, {}, {}, i, -i, 1);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    cache.Store({42, 0, 0}, kRight, {}, {}, 42, -42, 1);
    EXPECT_EQ(cache.GetBucketCount(), 128u);

    for (int i = 43; i < 500; ++i)
        cache.Store({static_cast<float>(i), 0, 0}, kRight, {}, {}, i, -i, 1);
    EXPECT_EQ(cache.GetCount(), 500);
    EXPECT_EQ(cache.GetBucketCount(), 1024u);
    for (int i = 0; i < 500; ++i)
    {
        // Looks up the middle of the cell that was stored from its edge, after several growths
        // have moved the entries.
        Found found = LookupAt(cache, {i + 0.5f, 0, 0}, kRight);
        ASSERT_TRUE(found.present) << i;
        EXPECT_EQ(found.first, i);
        EXPECT_EQ(found.second, -i);
    }
    EXPECT_FALSE(LookupAt(cache, {600, 0, 0}, kRight).present);
}
}
