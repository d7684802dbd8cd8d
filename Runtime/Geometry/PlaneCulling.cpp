/*
 * Culls by signed distance: a volume is rejected once its farthest reach in front of some plane is
 * negative. Planes are tested either one by one or in transposed groups of four, where
 * TransposePlanes must run first and its padded count goes to the group tests. The index filter
 * applies the same group test to a list of boxes and compacts that list in place. A volume outside
 * the set but not entirely behind one single plane still passes.
 */
#include "Runtime/Geometry/PlaneCulling.h"

#include <cmath>

#include "Runtime/Math/Simd/Float4.h"

namespace
{
// The box's farthest reach in front of the plane: negative when it lies entirely behind.
float FarthestInFront(const AABB& box, const Plane& plane)
{
    // Absolute normal components pick the box corner farthest along the normal without visiting
    // all eight. With normal (0.6, 0.8, 0), extent (1, 1, 1) and a center 1 behind the plane, the
    // reach is -1 + 0.6 + 0.8 = 0.4, so the box passes.
    const Vector3f& n = plane.m_Normal;
    return plane.GetDistanceToPoint(box.m_Center) + std::fabs(n.x) * box.m_Extent.x +
           std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}
} // namespace

bool TestPlanesAABB(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (FarthestInFront(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool TestPlanesAABB(const AABB& box, const Plane (&frustumPlanes)[6])
{
    return FarthestInFront(box, frustumPlanes[0]) >= 0.0f && FarthestInFront(box, frustumPlanes[1]) >= 0.0f &&
           FarthestInFront(box, frustumPlanes[2]) >= 0.0f && FarthestInFront(box, frustumPlanes[3]) >= 0.0f &&
           FarthestInFront(box, frustumPlanes[4]) >= 0.0f && FarthestInFront(box, frustumPlanes[5]) >= 0.0f;
}

bool TestPlanesAABBMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Bit by bit until no higher bit is left (and never past bit 31).
    for (int i = 0; i < 32 && (mask >> i) != 0; ++i)
    {
        // The array must reach as far as the highest set bit; planes at clear bits are not read.
        // Mask 0b100101 tests planes 0, 2 and 5, and the loop ends after 5.
        if ((mask & (1u << i)) != 0 && FarthestInFront(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

int TransposePlanes(const Plane* planes, int count, TransposedPlanes* groups)
{
    if (count < 1)
        return 0;
    // Rounds up to a multiple of 4: 6 planes become (6 + 3) & ~3 = 8, so groups needs room for two
    // entries.
    const int paddedCount = (count + 3) & ~3;
    for (int first = 0; first < paddedCount; first += 4)
    {
        TransposedPlanes& group = groups[first / 4];
        for (int lane = 0; lane < 4; ++lane)
        {
            // With 6 planes, lanes 6 and 7 copy plane 5. Testing a plane twice cannot change the
            // verdict, whereas unset lanes could reject boxes at random.
            const int index = first + lane < count ? first + lane : count - 1;
            group.normalX[lane] = planes[index].m_Normal.x;
            group.normalY[lane] = planes[index].m_Normal.y;
            group.normalZ[lane] = planes[index].m_Normal.z;
            group.distance[lane] = planes[index].m_Distance;
        }
    }
    return paddedCount;
}

bool TestTransposedPlanesAABB(const AABB& box, const TransposedPlanes* groups, int paddedCount)
{
    for (int i = 0; i < paddedCount / 4; ++i)
    {
        const TransposedPlanes& group = groups[i];
        const Float4 normalX = LoadFloat4(group.normalX);
        const Float4 normalY = LoadFloat4(group.normalY);
        const Float4 normalZ = LoadFloat4(group.normalZ);
        const Float4 reach = normalX * box.m_Center.x + normalY * box.m_Center.y + normalZ * box.m_Center.z +
                             LoadFloat4(group.distance) + AbsFloat4(normalX) * box.m_Extent.x +
                             AbsFloat4(normalY) * box.m_Extent.y + AbsFloat4(normalZ) * box.m_Extent.z;
        // One negative lane is enough, since each lane is a separate plane.
        if (AnyBelowZero(reach))
            return false;
    }
    return true;
}

namespace
{
// One group of four planes in registers, with the absolute normals for the box reach.
struct LoadedPlaneGroup
{
    Float4 normalX, normalY, normalZ, distance;
    // Must stay declared after the normals: members are initialized in declaration order, and
    // these are computed from normalX, normalY and normalZ.
    Float4 absX, absY, absZ;

    explicit LoadedPlaneGroup(const TransposedPlanes& group)
        : normalX(LoadFloat4(group.normalX)), normalY(LoadFloat4(group.normalY)), normalZ(LoadFloat4(group.normalZ)),
          distance(LoadFloat4(group.distance)), absX(AbsFloat4(normalX)), absY(AbsFloat4(normalY)),
          absZ(AbsFloat4(normalZ))
    {
    }

    Float4 Reach(const AABB& box) const
    {
        return normalX * box.m_Center.x + normalY * box.m_Center.y + normalZ * box.m_Center.z + distance +
               absX * box.m_Extent.x + absY * box.m_Extent.y + absZ * box.m_Extent.z;
    }
};
} // namespace

int FilterTransposedPlanesAABB(const AABB* boxes, int32_t* indices, int count, const TransposedPlanes* groups,
                               int paddedCount)
{
    // kept never passes i, so writing to the front of indices cannot overwrite an entry not yet
    // read. With {4, 7, 9} and box 7 rejected, the list becomes {4, 9, 9} and 2 is returned;
    // entries past the returned count are leftovers.
    int kept = 0;
    // Any set of 5 to 8 planes pads to 8 and comes through here; other sizes take the general loop
    // below, with the same verdicts.
    if (paddedCount == 8)
    {
        // The six planes of a frustum: both groups stay in registers.
        const LoadedPlaneGroup first(groups[0]);
        const LoadedPlaneGroup second(groups[1]);
        for (int i = 0; i < count; ++i)
        {
            const AABB& box = boxes[indices[i]];
            if (!AnyBelowZero(first.Reach(box)) && !AnyBelowZero(second.Reach(box)))
                indices[kept++] = indices[i];
        }
        return kept;
    }
    for (int i = 0; i < count; ++i)
    {
        if (TestTransposedPlanesAABB(boxes[indices[i]], groups, paddedCount))
            indices[kept++] = indices[i];
    }
    return kept;
}

bool TestTransposedPlanesSphere(const Sphere& sphere, const TransposedPlanes* groups, int paddedCount)
{
    for (int i = 0; i < paddedCount / 4; ++i)
    {
        const TransposedPlanes& group = groups[i];
        // Adding the radius to the center's distance gives the sphere's farthest reach, which
        // holds only for normals of unit length.
        const Float4 reach = LoadFloat4(group.normalX) * sphere.m_Center.x + LoadFloat4(group.normalY) * sphere.m_Center.y +
                             LoadFloat4(group.normalZ) * sphere.m_Center.z + LoadFloat4(group.distance) +
                             sphere.m_Radius;
        if (AnyBelowZero(reach))
            return false;
    }
    return true;
}

float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behind = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        // The behind flag lets the first negative distance in, as none could exceed the initial 0.
        // Distances 3, -2 and -5 leave closest at -2, so the result is 2.
        if (distance < 0.0f && (!behind || distance > closest))
        {
            closest = distance;
            behind = true;
        }
    }
    return behind ? -closest : 0.0f;
}
