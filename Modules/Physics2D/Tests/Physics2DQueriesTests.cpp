/*
 * Places colliders at known positions and checks what ray, circle, point, depth-ray and particle
 * queries report about them. The scenes are never stepped, so expected distances, fractions and
 * normals follow from plain geometry. Most tests call the query object directly with the fixture's
 * filter and hit buffer, while the particle tests go through the physics manager with blocks of
 * particle paths. Settings changed within a test affect its later queries, so the order of the
 * statements matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/Physics2DQueries.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Math/Ray.h"

namespace
{
// Infinity is a valid distance or filter limit in these queries, whereas NaN has to lead to an
// empty result or a replaced limit.
const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Physics2DQueriesTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // Makes a static box, as no rigid body is added. The z of the position serves as its depth,
    // and the size is set before Activate.
    BoxCollider2D& Box(const Vector3f& position, const Vector2f& size = Vector2f(1, 1))
    {
        GameObject& gameObject = Make(position);
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        box.m_Size = size;
        gameObject.Activate();
        return box;
    }
    CircleCollider2D& Circle(const Vector3f& position, float radius)
    {
        GameObject& gameObject = Make(position);
        CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
        circle.m_Radius = radius;
        gameObject.Activate();
        return circle;
    }

    // As constructed, the filter leaves triggers out; tests that want them switch m_UseTriggers
    // on.
    ContactFilter2D filter;
    // Holds 8 hits, which is why queries are given a limit of 8 at most: a larger one could write
    // past the end.
    RaycastHit2D hits[8];
};

TEST_F(Physics2DQueriesTest, AnEmptyWorldAndAZeroLimitGiveNothing)
{
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 8), 0);
    EXPECT_EQ(GetPhysicsQuery2D()->OverlapPoint(Vector2f(0, 0), filter), nullptr);
    // With a box in the ray's path, the zero results below come from the limit or the radius and
    // no longer from an empty world.
    Box(Vector3f(5, 0, 0));
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 0), 0);
    EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10, filter, hits, 0), 0);
    // The sweep would reach the box at x = 4.5, but a radius of 1e-4 is too small to be cast.
    EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 1e-4f, Vector2f(1, 0), 10, filter, hits, 8), 0);
}

TEST_F(Physics2DQueriesTest, RaysHitTheNearestFirstOncePerColliderAndScaleInfiniteFractions)
{
    BoxCollider2D& near = Box(Vector3f(3, 0, 0));
    BoxCollider2D& far = Box(Vector3f(6, 0, 0), Vector2f(1, 4));
    // The direction has length 2 and is normalised first, so the range stays 10. The near box's
    // face at x = 2.5 gives distance 2.5 and fraction 2.5 / 10 = 0.25.
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(2, 0), 10, filter, hits, 8), 2);
    EXPECT_EQ(hits[0].m_Collider, &near);
    EXPECT_EQ(hits[1].m_Collider, &far);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.25f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    // A limit of 1 must keep the nearest hit, not whichever collider the world happens to report
    // first.
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 1), 1);
    EXPECT_EQ(hits[0].m_Collider, &near);

    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), kInfinity, filter, hits, 8), 2);
    // A fraction of an infinite range would be useless, so it equals the distance here, as if the
    // range were 1.
    EXPECT_NEAR(hits[0].fraction, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);

    // A collider of two circles along the ray: one hit, the nearer.
    GameObject& pair = Make(Vector3f(0, 5, 0));
    // The two circles are separate colliders on one static body, so each gives a hit of its own,
    // ordered by distance along the ray. At y = 5 the ray passes above both boxes.
    Add<Rigidbody2D>(pair).m_BodyType = kRigidbodyStatic;
    CircleCollider2D& first = Add<CircleCollider2D>(pair);
    first.m_Offset = Vector2f(2, 0);
    CircleCollider2D& second = Add<CircleCollider2D>(pair);
    second.m_Offset = Vector2f(4, 0);
    pair.Activate();
    RaycastHit2DList all(kMemTest);
    ASSERT_EQ(GetPhysicsQuery2D()->RaycastAll(Vector2f(0, 5), Vector2f(1, 0), 10, filter, all), 2);
    EXPECT_EQ(all[0].m_Collider, &first);
    EXPECT_EQ(all[1].m_Collider, &second);
}

TEST_F(Physics2DQueriesTest, RaysStartingInsideHitAtTheOriginWhenTheSettingsSaySo)
{
    BoxCollider2D& box = Box(Vector3f(0, 0, 0), Vector2f(2, 2));
    settings->m_QueriesStartInColliders = true;
    // The box spans -1 to 1, so the ray starts inside it. Such a hit lies at the origin with
    // distance and fraction 0, and its normal is the ray's direction reversed.
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0.5f, 0), Vector2f(1, 0), 5, filter, hits, 8), 1);
    EXPECT_EQ(hits[0].m_Collider, &box);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector2f(0.5f, 0));
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    // A ray of no length: only the start-inside hit, without a normal.
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0.5f, 0), Vector2f(1, 0), 0, filter, hits, 8), 1);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0));

    settings->m_QueriesStartInColliders = false;
    // A ray without length can meet a collider just by starting in it, so with the setting off
    // nothing is left to find.
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0.5f, 0), Vector2f(1, 0), 0, filter, hits, 8), 0);
}

TEST_F(Physics2DQueriesTest, FiltersSelectTriggersLayersDepthsAndNormalAngles)
{
    BoxCollider2D& trigger = Box(Vector3f(3, 0, 0));
    trigger.SetIsTrigger(true);
    // This box differs from the trigger in both depth (5) and layer (8), so each filter below can
    // pick out one of the two.
    BoxCollider2D& deep = Box(Vector3f(6, 0, 5));
    deep.GetGameObjectPtr()->SetLayer(8);

    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 8), 1);
    filter.m_UseTriggers = true;
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 8), 2);
    // The global setting outranks the filter: the trigger is skipped although m_UseTriggers is
    // still on.
    settings->m_QueriesHitTriggers = false;
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, filter, hits, 8), 1);
    // Restored because the filters below are copied from one that includes triggers and expect the
    // trigger to be found.
    settings->m_QueriesHitTriggers = true;

    ContactFilter2D layers = filter;
    layers.m_UseLayerMask = true;
    // Bit 8 stands for layer 8, where just the deep box lies.
    layers.m_LayerMask = 1 << 8;
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, layers, hits, 8), 1);
    EXPECT_EQ(hits[0].m_Collider, &deep);

    ContactFilter2D depth = filter;
    depth.m_UseDepth = true;
    // An infinite minimum is the lowest float: the range runs up to 1.
    depth.m_MinDepth = kInfinity;
    depth.m_MaxDepth = 1;
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, depth, hits, 8), 1);
    EXPECT_EQ(hits[0].m_Collider, &trigger);
    // The same range turned inside out: depth 5 lies beyond its upper end of 1 and now passes,
    // while the trigger at depth 0 drops out.
    depth.m_UseOutsideDepth = true;
    ASSERT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, depth, hits, 8), 1);
    EXPECT_EQ(hits[0].m_Collider, &deep);

    // The range (350, 10) becomes (10, 350); outside it lie the normals near 0 degrees.
    ContactFilter2D angles = filter;
    angles.m_UseNormalAngle = true;
    angles.m_MinNormalAngle = 350;
    angles.m_MaxNormalAngle = 10;
    // Normalised as a copy, so that angles keeps its reversed limits and the casts below must
    // order them on their own.
    ContactFilter2D normalized = angles;
    normalized.Normalize();
    EXPECT_EQ(normalized.m_MinNormalAngle, 10.0f);
    EXPECT_EQ(normalized.m_MaxNormalAngle, 350.0f);
    // Hit from the right, the normals point along +x (0 degrees).
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(10, 0), Vector2f(-1, 0), 20, angles, hits, 8), 0);
    // Both normals are at 0 degrees, below the range's start at 10, so asking for angles outside
    // it accepts the two hits.
    angles.m_UseOutsideNormalAngle = true;
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(10, 0), Vector2f(-1, 0), 20, angles, hits, 8), 2);

    ContactFilter2D wild;
    // Limits that are not finite are replaced on the open side: a minimum becomes the lowest value
    // and a maximum the highest, even when the maximum given was minus infinity.
    wild.m_MinNormalAngle = kNaN;
    wild.m_MaxNormalAngle = -kInfinity;
    wild.m_MinDepth = -kInfinity;
    wild.m_MaxDepth = -kInfinity;
    wild.Normalize();
    EXPECT_EQ(wild.m_MinNormalAngle, 0.0f);
    EXPECT_EQ(wild.m_MaxNormalAngle, 359.9999f);
    EXPECT_EQ(wild.m_MinDepth, -std::numeric_limits<float>::max());
    EXPECT_EQ(wild.m_MaxDepth, std::numeric_limits<float>::max());
}

TEST_F(Physics2DQueriesTest, CircleCastsTouchTheNearestSurfacesAndRefuseNaN)
{
    BoxCollider2D& wall = Box(Vector3f(5, 0, 0), Vector2f(1, 4));
    CircleCollider2D& ball = Circle(Vector3f(9, 0, 0), 0.5f);
    ASSERT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 20, filter, hits, 8), 2);
    EXPECT_EQ(hits[0].m_Collider, &wall);
    EXPECT_EQ(hits[1].m_Collider, &ball);
    // The circle touches the wall's face at x = 4.5 with its centre at 4.
    EXPECT_NEAR(hits[0].centroid.x, 4.0f, 0.02f);
    EXPECT_NEAR(hits[0].point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
    // The centre travels 4 of the 20 units before contact, hence 0.2. Distance is measured along
    // the centre's path, not to the touched point at 4.5.
    EXPECT_NEAR(hits[0].fraction, 0.2f, 0.002f);
    EXPECT_NEAR(hits[0].distance, 4.0f, 0.02f);

    ASSERT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), kInfinity, filter, hits, 1), 1);
    // As with rays, an infinite range makes the fraction equal to the distance.
    EXPECT_NEAR(hits[0].fraction, 4.0f, 0.02f);

    // Starting on the wall gives no hit of it.
    EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(5, 0), 0.5f, Vector2f(0, 1), 1, filter, hits, 8), 0);

    // NaN is put in each component in turn, first as the origin and then as the direction, since a
    // test of one component alone would let the other through.
    const Vector2f bad[] = {{kNaN, 0}, {0, kNaN}};
    for (const Vector2f& v : bad)
    {
        EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(v, 0.5f, Vector2f(1, 0), 20, filter, hits, 8), 0);
        EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 0.5f, v, 20, filter, hits, 8), 0);
    }
    EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), kNaN, filter, hits, 8), 0);
    EXPECT_EQ(GetPhysicsQuery2D()->CircleCast(Vector2f(0, 0), kNaN, Vector2f(1, 0), 20, filter, hits, 8), 0);
    EXPECT_EQ(GetPhysicsQuery2D()->Raycast(Vector2f(kNaN, 0), Vector2f(1, 0), 20, filter, hits, 8), 0);
}

TEST_F(Physics2DQueriesTest, PointsFindTheLowestColliderAndRaysMeetCollidersAtTheirDepth)
{
    // The higher box is made first, so the expected order cannot come from the order of creation.
    BoxCollider2D& high = Box(Vector3f(0, 0, 3), Vector2f(2, 2));
    BoxCollider2D& low = Box(Vector3f(0, 0, -2), Vector2f(2, 2));
    // Both boxes cover the point; the one with the smaller z wins.
    EXPECT_EQ(GetPhysicsQuery2D()->OverlapPoint(Vector2f(0.5f, 0.5f), filter), &low);
    dynamic_array<Collider2D*> found(kMemTest);
    ASSERT_EQ(GetPhysicsQuery2D()->OverlapPointAll(Vector2f(0.5f, 0.5f), filter, found), 2);
    EXPECT_EQ(found[1], &high);
    EXPECT_EQ(GetPhysicsQuery2D()->OverlapPoint(Vector2f(5, 5), filter), nullptr);

    RaycastHit2DList results(kMemTest);
    // From in front, slanted: each collider is met where the ray crosses its depth.
    ASSERT_EQ(
        GetPhysicsQuery2D()->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0.05f, 0, 1), kInfinity, -1, results),
        2);
    EXPECT_EQ(results[0].m_Collider, &low);
    EXPECT_EQ(results[1].m_Collider, &high);
    EXPECT_NEAR(results[0].point.x, 0.4f, 1e-3f);
    EXPECT_NEAR(results[1].point.x, 0.65f, 2e-3f);
    EXPECT_NEAR(results[0].distance, 8.01f, 0.01f);
    // From behind the order turns round; a layer mask without their layer finds none.
    ASSERT_EQ(GetPhysicsQuery2D()->GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 100, -1, results), 2);
    EXPECT_EQ(results[0].m_Collider, &high);
    // From z = 10 down to depth 3 is 7 units of 100, hence 0.07.
    EXPECT_NEAR(results[0].fraction, 0.07f, 1e-5f);
    EXPECT_EQ(GetPhysicsQuery2D()->GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 100, 1 << 4, results),
              0);
    // A ray along the plane crosses no depth.
    EXPECT_EQ(GetPhysicsQuery2D()->GetRayIntersectionAll(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), 100, -1, results), 0);

    RaycastHit2D first;
    // The manager's form takes a Ray and stores a single hit, the first along it, returning
    // whether there was one.
    ASSERT_TRUE(GetPhysicsManager2D().GetRayIntersection(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 100, -1, first));
    EXPECT_EQ(first.m_Collider, &low);
    EXPECT_EQ(GetPhysicsManager2D().GetRayIntersectionGameObject(first), low.GetGameObjectPtr());
}

TEST_F(Physics2DQueriesTest, ParticlesCollideWithTheNearestColliderAndPushDynamicBodies)
{
    Box(Vector3f(0, -1, 0), Vector2f(10, 1));
    GameObject& crate = Make(Vector3f(5, 3, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(crate);
    BoxCollider2D& crateBox = Add<BoxCollider2D>(crate);
    crate.Activate();

    // Zeroed first, as the loop fills just the fields named there.
    ParticleBlock2D block{};
    // Particle 0 falls onto the ground, 1 moves into the crate, 2 is too small, 3 is padding.
    const float starts[4][2] = {{0, 1}, {3, 3}, {0, 0.5f}, {0, 0}};
    // Particles 2 and 3 also end at y = -1, inside the ground. Their absence from the results
    // therefore comes from the tiny radius and from the particle count, not from a path that
    // misses.
    const float ends[4][2] = {{0, -1}, {5, 3}, {0, -1}, {0, -1}};
    const float radii[4] = {0.1f, 0.1f, 1e-4f, 0.1f};
    for (int i = 0; i < 4; ++i)
    {
        // Indices start at 10 to differ from the positions in the block, so a record that reported
        // the position instead would be noticed.
        block.indices[i] = 10 + i;
        block.startX[i] = starts[i][0];
        block.startY[i] = starts[i][1];
        block.endX[i] = ends[i][0];
        block.endY[i] = ends[i][1];
        block.radii[i] = radii[i];
    }
    ParticleCollisionQuery2D query;
    query.deltaTime = 0.02f;
    query.blocks = &block;
    query.blockCount = 1;
    // The block has room for four, but the count of 3 makes the last one padding that must be
    // skipped.
    query.particleCount = 3;
    query.maxCollisionShapes = 8;
    query.colliderForce = 2.0f;
    ParticleCollisionList collisions(kMemTest);
    ParticleForceList forces(kMemTest);
    GetPhysicsManager2D().QueryParticleCollisions(query, collisions, forces);
    ASSERT_EQ(collisions.size(), 2u);
    const ParticleCollisionRecord& ground = collisions[0];
    EXPECT_EQ(ground.particleIndex, 10);
    EXPECT_NEAR(ground.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(ground.direction.y, -1.0f, 1e-5f);
    // The ground's top face is at y = -0.5 and the particle's radius is 0.1, so the reported
    // position is the particle's centre at contact, -0.4, and not the touched point.
    EXPECT_NEAR(ground.contactPosition.y, -0.4f, 0.02f);
    const ParticleCollisionRecord& hitCrate = collisions[1];
    EXPECT_EQ(hitCrate.particleIndex, 11);
    EXPECT_EQ(hitCrate.colliderInstanceID, crateBox.GetInstanceID());
    EXPECT_EQ(hitCrate.rigidbodyInstanceID, body.GetInstanceID());
    // The particle comes from the left and meets the crate's face at x = 4.5, whose normal points
    // back at it.
    EXPECT_NEAR(hitCrate.normal.x, -1.0f, 1e-4f);

    // Too few shapes allowed: nothing at all.
    query.maxCollisionShapes = 0;
    // Emptied by hand, so the size checked afterwards counts what the second query adds.
    collisions.clear();
    GetPhysicsManager2D().QueryParticleCollisions(query, collisions, forces);
    EXPECT_EQ(collisions.size(), 0u);
}

TEST_F(Physics2DQueriesTest, ParticleTriggerTestsMarkParticlesInsideOrCrossing)
{
    BoxCollider2D& box = Box(Vector3f(0, 0, 0), Vector2f(2, 2));
    ParticleTriggerBlock2D block{};
    // In a box spanning -1 to 1, the first particle rests at the centre, the second passes through
    // with both ends outside, the third flies over at y = 3 and the last stays far away. The
    // second shows that the path is tested and not just its ends.
    const float starts[4][2] = {{0, 0}, {-3, 0}, {-3, 3}, {5, 5}};
    const float ends[4][2] = {{0, 0}, {3, 0}, {3, 3}, {5, 5}};
    for (int i = 0; i < 4; ++i)
    {
        block.startX[i] = starts[i][0];
        block.startY[i] = starts[i][1];
        block.endX[i] = ends[i][0];
        block.endY[i] = ends[i][1];
    }
    Component* colliders[] = {&box};
    ParticleTriggerQuery2D query;
    // The query holds plain pointers to the block and the collider array, so both must live until
    // the call returns. The results are written back into the block.
    query.blocks = &block;
    query.blockCount = 1;
    query.colliders = colliders;
    query.colliderCount = 1;
    GetPhysicsManager2D().TestParticleTriggers(query);
    EXPECT_EQ(block.results[0], 1);
    EXPECT_EQ(block.results[1], 1);
    EXPECT_EQ(block.results[2], 0);
    EXPECT_EQ(block.results[3], 0);
}
}
