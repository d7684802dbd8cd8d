/*
 * Welds in one pass over the vertices, using a chained hash table that holds only the kept ones. A
 * vertex that matches a kept one takes over its index; any other is moved down to the next free
 * slot and becomes a candidate for later vertices. Only after the pass are the arrays cut to
 * length and the indices rewritten through the finished remap.
 */
#include "Runtime/Misc/VertexWelding.h"

#include <bit>
#include <cmath>

namespace
{
constexpr float kAttributeTolerance = 0.000001f;
constexpr int32_t kNone = -1;

// Hashes the bit patterns of the coordinates; mask must be a power of two minus one, so the result
// stays below the bucket count.
uint32_t BucketOf(const Vector3f& p, uint32_t mask)
{
    const uint32_t sum = std::bit_cast<uint32_t>(p.x) + 11u * std::bit_cast<uint32_t>(p.y) -
                         17u * std::bit_cast<uint32_t>(p.z);
    const uint32_t h = sum & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

// The negated test makes a NaN in near count as different, so such vertices stay apart.
bool SameAttributes(const WeldAttributes& a, const WeldAttributes& b)
{
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.near[i] - b.near[i]) <= kAttributeTolerance) || a.exact[i] != b.exact[i])
            return false;
    return true;
}
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<WeldAttributes>& attributes,
                  dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    const uint32_t n = uint32_t(positions.size());
    const bool withAttributes = !attributes.empty() && attributes.size() == positions.size();
    uint32_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    // Bucket heads first, then one chain link per kept vertex.
    dynamic_array<int32_t> table(kMemTempAlloc);
    // For n = 5 there are 8 buckets, so 13 entries: 8 heads, then 5 links.
    table.resize_fill(size_t(n) + buckets, kNone);
    int32_t* heads = table.data();
    int32_t* links = table.data() + buckets;
    remap.resize_uninitialized(n);

    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector3f key = positions[i];
        const uint32_t bucket = BucketOf(key, buckets - 1);
        int32_t found = kNone;
        for (int32_t k = heads[bucket]; k != kNone; k = links[k])
        {
            const Vector3f& candidate = positions[size_t(k)];
            if (candidate.x == key.x && candidate.y == key.y && candidate.z == key.z &&
                (!withAttributes || SameAttributes(attributes[size_t(k)], attributes[i])))
            {
                found = k;
                break;
            }
        }
        if (found != kNone)
        {
            remap[i] = uint32_t(found);
            continue;
        }
        remap[i] = kept;
        // kept never exceeds i, so this overwrites no vertex that is still to be read.
        positions[kept] = key;
        if (withAttributes)
            attributes[kept] = attributes[i];
        links[kept] = heads[bucket];
        heads[bucket] = int32_t(kept);
        ++kept;
    }
    // Nothing merged: each vertex was copied onto itself and the remap is the identity, so the
    // indices already hold.
    if (kept == n)
        return false;
    positions.resize_uninitialized(kept);
    if (withAttributes)
        attributes.resize_uninitialized(kept);
    for (uint32_t& index : indices)
        if (index < n)
            index = remap[index];
    return true;
}

bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap)
{
    dynamic_array<WeldAttributes> none(kMemTempAlloc);
    return WeldVertices(positions, none, indices, remap);
}
