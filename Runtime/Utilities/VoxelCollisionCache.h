#pragma once

// Earlier collision hits of particles, keyed by a coarse grid cell of the
// particle's position and the main axis direction of its motion, so that the
// approximate collision mode looks a hit up instead of querying the world.
// Cells are voxelSize wide and deep and four times as tall.
//
// The table is an open-addressing hash map over a power-of-two number of
// buckets, probed triangularly; it starts on a shared empty table and
// doubles (first to 64 buckets) when two thirds of its buckets are used.
// Entries are overwritten but never removed.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector3.h"

class VoxelCollisionCache
{
public:
    struct Hit
    {
        Vector3f point;
        Vector3f normal;
        // Stored for the collision module, which gives them their meaning.
        int32_t first;
        int32_t second;
    };

    VoxelCollisionCache();
    ~VoxelCollisionCache();
    VoxelCollisionCache(const VoxelCollisionCache&) = delete;
    VoxelCollisionCache& operator=(const VoxelCollisionCache&) = delete;

    // Adds the hit for the position's cell and direction, or replaces the one stored there.
    bool Store(const Vector3f& position, const Vector3f& direction, const Vector3f& hitPoint, const Vector3f& normal,
               int32_t first, int32_t second, float voxelSize);
    // False when nothing is stored for the position's cell and direction.
    bool Lookup(const Vector3f& position, const Vector3f& direction, Vector3f& hitPoint, Vector3f& normal,
                int32_t& first, int32_t& second, float voxelSize) const;

    // The key: CityHash64 of the cell coordinates (x, y, z as int32) XOR the
    // direction class.
    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float voxelSize);
    // 0 / 1: +x / -x dominant, 2 / 3: y, 4 / 5: z (ties go to x, then y).
    static int DirectionClass(const Vector3f& direction);

    int32_t GetCount() const { return m_Count; }
    uint32_t GetBucketCount() const { return m_Mask / kMaskStep + 1; }

private:
    struct Bucket
    {
        uint32_t hash;
        uint64_t key;
        Hit value;
    };
    // The mask is kept in units of the bucket selection shift: (count - 1) * 16.
    static constexpr uint32_t kMaskStep = 16;
    static constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
    static constexpr uint32_t kFirstBucketCount = 64;

    static Bucket* SharedEmptyBuckets();
    static uint32_t HashOf(uint64_t key) { return static_cast<uint32_t>(key >> 32) & ~3u; }

    Bucket* Find(uint64_t key) const;
    void Grow();

    Bucket* m_Buckets;
    uint32_t m_Mask;
    int32_t m_Count;
    int32_t m_FreeBuckets;
    MemLabelId m_Label;
};
