/*
 * Checks culling of boxes and spheres against planes, whose front side is the one kept. The same
 * planes are tested as a plain array, through a bit mask, and regrouped by TransposePlanes into
 * sets of four lanes, and all routes must agree. The grouped tests take the padded count that
 * TransposePlanes returns, not the original number of planes. Fixed cases cover the boundaries,
 * and a repeatable random sequence covers the rest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"

namespace
{
const AABB kUnitCullBox(Vector3f::zero, Vector3f::one);

TEST(PlaneCulling, BoxPassesUnlessEntirelyBehindAPlane)
{
    // A box is culled when its centre distance plus its reach along the normal is below zero. At
    // distance -1 the reach of 1 brings it to exactly 0, which passes, while -1.001 fails. For the
    // tilted plane the reach is 0.6 + 0.8 = 1.4, too little for a distance of -2.
    const struct
    {
        const char* name;
        Plane plane;
        bool passes;
    } cases[] = {
        {"in front", Plane(1, 0, 0, 5), true},
        {"straddling", Plane(1, 0, 0, 0.5f), true},
        // The box's nearest face lies exactly on the plane's back side.
        {"touching from behind", Plane(1, 0, 0, -1), true},
        {"just behind", Plane(1, 0, 0, -1.001f), false},
        {"behind a tilted plane", Plane(0.6f, 0.8f, 0, -2), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestPlanesAABB(kUnitCullBox, &c.plane, 1), c.passes);
        EXPECT_EQ(TestPlanesAABBMasked(kUnitCullBox, &c.plane, 1u), c.passes);
        TransposedPlanes group;
        // One plane fills a whole group, so the count returned is 4.
        ASSERT_EQ(TransposePlanes(&c.plane, 1, &group), 4);
        EXPECT_EQ(TestTransposedPlanesAABB(kUnitCullBox, &group, 4), c.passes);
    }
    // With no planes nothing can cull the box, and the null pointer must not be read. A negative
    // count behaves like zero.
    EXPECT_TRUE(TestPlanesAABB(kUnitCullBox, nullptr, 0));
    EXPECT_TRUE(TestPlanesAABB(kUnitCullBox, nullptr, -3));
}

TEST(PlaneCulling, MaskSelectsThePlanesTested)
{
    Plane planes[32];
    // Every plane starts as one that the box passes. Only planes 2 and 31 are then replaced by
    // ones that cull it, so each result shows whether their bits were used.
    for (Plane& plane : planes)
        plane = Plane(1, 0, 0, 5);
    planes[2] = Plane(1, 0, 0, -5);
    planes[31] = Plane(-1, 0, 0, -5);
    EXPECT_TRUE(TestPlanesAABBMasked(kUnitCullBox, planes, 0));
    // Selects planes 0, 1 and 3, stepping over the culling plane 2.
    EXPECT_TRUE(TestPlanesAABBMasked(kUnitCullBox, planes, 0b1011));
    EXPECT_FALSE(TestPlanesAABBMasked(kUnitCullBox, planes, 0b0100));
    // The highest bit is reached and the walk ends after it.
    EXPECT_FALSE(TestPlanesAABBMasked(kUnitCullBox, planes, 0x80000000u));
    // All bits except 2 and 31, which leaves out both culling planes.
    EXPECT_TRUE(TestPlanesAABBMasked(kUnitCullBox, planes, 0x7ffffffbu));
}

TEST(PlaneCulling, TransposePadsTheLastGroupWithTheLastPlane)
{
    Plane planes[5];
    // Each component has its own range of values, so a mixed-up component or lane is visible.
    // Plane 3, for example, is (3, 13, 23, 33).
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(float(i), float(10 + i), float(20 + i), float(30 + i));
    TransposedPlanes groups[2];
    ASSERT_EQ(TransposePlanes(planes, 5, groups), 8);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(groups[0].normalX[lane], float(lane));
        EXPECT_EQ(groups[0].normalY[lane], float(10 + lane));
        EXPECT_EQ(groups[0].normalZ[lane], float(20 + lane));
        EXPECT_EQ(groups[0].distance[lane], float(30 + lane));
        // Plane 4 is the only one left for the second group, so all four lanes repeat it.
        // Repeating a plane cannot change a verdict, whereas lanes with leftover values could.
        EXPECT_EQ(groups[1].normalX[lane], 4.0f);
        EXPECT_EQ(groups[1].normalY[lane], 14.0f);
        EXPECT_EQ(groups[1].normalZ[lane], 24.0f);
        EXPECT_EQ(groups[1].distance[lane], 34.0f);
    }

    // The marker shows that transposing zero planes writes nothing to the group.
    TransposedPlanes untouched{};
    untouched.normalX[0] = 99;
    EXPECT_EQ(TransposePlanes(planes, 0, &untouched), 0);
    EXPECT_EQ(untouched.normalX[0], 99);
    EXPECT_TRUE(TestTransposedPlanesAABB(kUnitCullBox, &untouched, 0));
}

// A small deterministic generator for the agreement test.
struct Lcg
{
    // The fixed seed gives the same sequence on every run, so a failing trial can be repeated.
    uint32_t state = 12345;
    float Next(float low, float high)
    {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and scales them to a fraction of
        // the range. A shifted value of 2^23 gives 0.5, the middle between low and high.
        return low + (high - low) * float(state >> 8) / float(1 << 24);
    }
};

TEST(PlaneCulling, TransposedGroupsAgreeWithThePlainPlanes)
{
    Lcg random;
    int culled = 0;
    // Counts from 1 to 9 cover partly filled, exactly full and several groups. The size (count +
    // 3) / 4 rounds up: 5 planes need 2 groups, 9 need 3.
    for (int count = 1; count <= 9; ++count)
    {
        std::vector<Plane> planes(count);
        std::vector<TransposedPlanes> groups((count + 3) / 4);
        for (int trial = 0; trial < 200; ++trial)
        {
            for (Plane& plane : planes)
                plane = Plane(random.Next(-1, 1), random.Next(-1, 1), random.Next(-1, 1), random.Next(-1, 3));
            const int padded = TransposePlanes(planes.data(), count, groups.data());
            const AABB box(Vector3f(random.Next(-3, 3), random.Next(-3, 3), random.Next(-3, 3)),
                           Vector3f(random.Next(0, 1), random.Next(0, 1), random.Next(0, 1)));
            const bool plain = TestPlanesAABB(box, planes.data(), count);
            ASSERT_EQ(TestTransposedPlanesAABB(box, groups.data(), padded), plain) << count << " planes, trial " << trial;
            culled += plain ? 0 : 1;

            const Sphere sphere(box.m_Center, box.m_Extent.x);
            bool sphereInFront = true;
            // The reference for spheres: one is rejected only when its centre lies more than the
            // radius behind a plane. The random normals are not unit length, which does no harm
            // here as both sides of the comparison use the same raw planes.
            for (const Plane& plane : planes)
                sphereInFront = sphereInFront && !(plane.GetDistanceToPoint(sphere.m_Center) < -sphere.m_Radius);
            ASSERT_EQ(TestTransposedPlanesSphere(sphere, groups.data(), padded), sphereInFront);
            if (count == 6)
            {
                // The overload without a count takes an array of exactly six planes, so the vector
                // is copied into one.
                Plane six[6];
                std::copy(planes.begin(), planes.end(), six);
                ASSERT_EQ(TestPlanesAABB(box, six), plain);
            }
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(culled, 100);
    // Of the 9 * 200 = 1800 trials, more than 100 must also have passed.
    EXPECT_LT(culled, 1700);
}

TEST(PlaneCulling, FilteringAnIndexListKeepsTheBoxesThatPassInOrder)
{
    Lcg random;
    // Six planes (two groups held in registers) and nine (the general path).
    for (int count : {6, 9})
    {
        std::vector<Plane> planes(count);
        // Distances from 0 to 3 keep the origin on the front side of every plane, so that some
        // boxes near it survive all of them.
        for (Plane& plane : planes)
            plane = Plane(random.Next(-1, 1), random.Next(-1, 1), random.Next(-1, 1), random.Next(0, 3));
        std::vector<TransposedPlanes> groups((count + 3) / 4);
        const int padded = TransposePlanes(planes.data(), count, groups.data());
        std::vector<AABB> boxes(300);
        std::vector<int32_t> indices, expected;
        for (int i = 0; i < 300; ++i)
        {
            boxes[i] = AABB(Vector3f(random.Next(-3, 3), random.Next(-3, 3), random.Next(-3, 3)),
                            Vector3f(random.Next(0, 1), random.Next(0, 1), random.Next(0, 1)));
            // Every other box, the list skipping the rest.
            if (i % 2 == 0)
            {
                indices.push_back(i);
                if (TestPlanesAABB(boxes[i], planes.data(), count))
                    expected.push_back(i);
            }
        }
        // Compacts the surviving indices to the start of the same array and returns how many there
        // are. The list must be cut to that length before it is compared.
        const int kept = FilterTransposedPlanesAABB(boxes.data(), indices.data(), int(indices.size()), groups.data(), padded);
        indices.resize(kept);
        EXPECT_EQ(indices, expected) << count << " planes";
        EXPECT_GT(kept, 0);
        // The list began with 150 indices, so at least one box must have been dropped.
        EXPECT_LT(kept, 150);
    }
}

TEST(PlaneCulling, SphereTouchingAPlaneFromBehindPasses)
{
    const Plane plane(0, 1, 0, 0);
    TransposedPlanes group;
    TransposePlanes(&plane, 1, &group);
    // The centre distance of -2 equals minus the radius, and only a smaller distance culls.
    EXPECT_TRUE(TestTransposedPlanesSphere(Sphere(Vector3f(0, -2, 0), 2), &group, 4));
    EXPECT_FALSE(TestTransposedPlanesSphere(Sphere(Vector3f(0, -2.001f, 0), 2), &group, 4));
}

TEST(PlaneCulling, DistanceBehindPlanesIsTheSmallestBehindDistance)
{
    const Vector3f point(0, 0, 0);
    const Plane inFront[] = {Plane(1, 0, 0, 2), Plane(0, 1, 0, 0)};
    EXPECT_EQ(DistanceBehindPlanes(point, inFront, 2), 0.0f);
    // The signed distances are -5, -1 and 3. The point is 5 and 1 behind the first two planes, and
    // the smaller value is returned; the plane it is in front of does not count.
    const Plane mixed[] = {Plane(1, 0, 0, -5), Plane(0, 1, 0, -1), Plane(0, 0, 1, 3)};
    EXPECT_EQ(DistanceBehindPlanes(point, mixed, 3), 1.0f);
    EXPECT_EQ(DistanceBehindPlanes(point, mixed, 0), 0.0f);
}
} // namespace
