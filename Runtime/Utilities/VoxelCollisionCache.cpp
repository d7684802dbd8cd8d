/*
 * Stores and finds particle hits in a hash table keyed by grid cell and direction. Store and
 * Lookup both build the key with ComputeKey and search with Find; Store adds a bucket when nothing
 * is found, calling Grow first if the budget is spent. The voxel size is not part of the key, so
 * both calls must use the same one to agree on cells.
 */
#include "Runtime/Utilities/VoxelCollisionCache.h"

#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/CityHash.h"

namespace
{
// floor(value / size) as int32; values outside the range clamp to its ends
// and NaN gives 0, so that no conversion overflows.
int32_t CellCoordinate(float value, float size)
{
    // Flooring keeps the cells on both sides of zero apart: with size 1, -0.5 gives -1 and 0.5
    // gives 0.
    double cell = std::floor(static_cast<double>(value) / static_cast<double>(size));
    // Only NaN differs from itself; 0 divided by a size of 0 arrives here.
    if (!(cell == cell))
        return 0;
    if (cell <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (cell >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(cell);
}

uint32_t FreeBudget(uint32_t bucketCount)
{
    // For 64 buckets this gives 42. Keeping a third empty is what ends the probe loops.
    return bucketCount * 2 / 3;
}
}

VoxelCollisionCache::Bucket* VoxelCollisionCache::SharedEmptyBuckets()
{
    // Never written: with no free buckets, the first insertion grows the table.
    static constinit const Bucket kEmpty[1] = {{kEmptyHash, 0, {}}};
    // The cast only fits the member's type; Find never returns this bucket because its hash marks
    // it empty.
    return const_cast<Bucket*>(kEmpty);
}

VoxelCollisionCache::VoxelCollisionCache()
    : m_Buckets(SharedEmptyBuckets()), m_Mask(0), m_Count(0), m_FreeBuckets(0), m_Label(kMemHashMap)
{
}

VoxelCollisionCache::~VoxelCollisionCache()
{
    if (m_Buckets != SharedEmptyBuckets())
        FENRA_FREE(m_Label, m_Buckets);
}

int VoxelCollisionCache::DirectionClass(const Vector3f& direction)
{
    float ax = std::fabs(direction.x), ay = std::fabs(direction.y), az = std::fabs(direction.z);
    // A zero direction also passes this test and gets class 1.
    if (ax >= ay && ax >= az)
        return direction.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction.y > 0.0f ? 2 : 3;
    return direction.z > 0.0f ? 4 : 5;
}

uint64_t VoxelCollisionCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float voxelSize)
{
    const int32_t cell[3] = {
        CellCoordinate(position.x, voxelSize),
        CellCoordinate(position.y, 4.0f * voxelSize),
        CellCoordinate(position.z, voxelSize),
    };
    // The class changes only the low three bits of the key, while HashOf takes the high half.
    // Directions within one cell therefore share a hash and are told apart by the full key.
    return CityHash64(cell, sizeof(cell)) ^ static_cast<uint64_t>(DirectionClass(direction));
}

VoxelCollisionCache::Bucket* VoxelCollisionCache::Find(uint64_t key) const
{
    // HashOf clears the two lowest bits, so no real hash can equal kEmptyHash.
    uint32_t hash = HashOf(key);
    // With 64 buckets the mask is 1008, and hash 0x124 gives 288 / 16 = bucket 18.
    uint32_t index = (hash & m_Mask) / kMaskStep;
    uint32_t bucketMask = m_Mask / kMaskStep;
    for (uint32_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.hash == hash && bucket.key == key)
            return &bucket;
        if (bucket.hash == kEmptyHash)
            return nullptr;
        // Steps of 1, 2, 3 and so on reach every bucket when the count is a power of two.
        index = (index + step) & bucketMask;
    }
}

void VoxelCollisionCache::Grow()
{
    // The shared table reports one bucket but holds no entries, so it counts as 0 here.
    uint32_t oldCount = m_Buckets == SharedEmptyBuckets() ? 0 : GetBucketCount();
    uint32_t newCount = oldCount == 0 ? kFirstBucketCount : oldCount * 2;
    Bucket* buckets = static_cast<Bucket*>(FENRA_MALLOC_ALIGNED(m_Label, newCount * sizeof(Bucket), alignof(Bucket)));
    for (uint32_t i = 0; i < newCount; ++i)
        buckets[i].hash = kEmptyHash;

    uint32_t bucketMask = newCount - 1;
    for (uint32_t i = 0; i < oldCount; ++i)
    {
        const Bucket& entry = m_Buckets[i];
        if (entry.hash == kEmptyHash)
            continue;
        // Gives the same start as in Find, using the stored hash. Keys are already distinct, so
        // the first empty bucket will do.
        uint32_t index = (entry.hash / kMaskStep) & bucketMask;
        for (uint32_t step = 1; buckets[index].hash != kEmptyHash; ++step)
            index = (index + step) & bucketMask;
        buckets[index] = entry;
    }

    if (oldCount != 0)
        FENRA_FREE(m_Label, m_Buckets);
    m_Buckets = buckets;
    m_Mask = bucketMask * kMaskStep;
    // Growing from 64 to 128 buckets with 42 entries leaves 85 - 42 = 43 insertions.
    m_FreeBuckets = static_cast<int32_t>(FreeBudget(newCount)) - m_Count;
}

bool VoxelCollisionCache::Store(const Vector3f& position, const Vector3f& direction, const Vector3f& hitPoint,
                                const Vector3f& normal, int32_t first, int32_t second, float voxelSize)
{
    uint64_t key = ComputeKey(position, direction, voxelSize);
    const Hit value = {hitPoint, normal, first, second};
    // Replacing comes before the budget check, so it neither uses up a bucket nor grows the table.
    if (Bucket* existing = Find(key))
    {
        existing->value = value;
        return true;
    }

    if (m_FreeBuckets == 0)
        Grow();
    uint32_t hash = HashOf(key);
    // Computed after Grow, which changes the mask.
    uint32_t index = (hash & m_Mask) / kMaskStep;
    uint32_t bucketMask = m_Mask / kMaskStep;
    for (uint32_t step = 1; m_Buckets[index].hash != kEmptyHash; ++step)
        index = (index + step) & bucketMask;
    m_Buckets[index] = {hash, key, value};
    --m_FreeBuckets;
    ++m_Count;
    return true;
}

bool VoxelCollisionCache::Lookup(const Vector3f& position, const Vector3f& direction, Vector3f& hitPoint,
                                 Vector3f& normal, int32_t& first, int32_t& second, float voxelSize) const
{
    const Bucket* bucket = Find(ComputeKey(position, direction, voxelSize));
    // On a miss the output arguments keep their values.
    if (bucket == nullptr)
        return false;
    hitPoint = bucket->value.point;
    normal = bucket->value.normal;
    first = bucket->value.first;
    second = bucket->value.second;
    return true;
}
