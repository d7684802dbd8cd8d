// Shadow caster culling: the caster planes a directional and a point light
// build from a camera frustum, the per-node caster test, the receivers'
// shadow range, the caster bounds and the casters kept for a receiver box.

#include <gtest/gtest.h>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"

namespace
{
// A perspective camera at the origin looking down +z, 60 degrees, depth 0.3..50.
struct CameraFrustum
{
    CameraFrustum()
    {
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 50.0f);
        // The projection looks down negative z in view space. Flipping z turns the camera towards
        // +z, where the tests put their boxes.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        worldToClip = projection * view;
        InvertMatrix4x4(worldToClip, clipToWorld);
        ExtractProjectionPlanes(worldToClip, planes);
    }
    // Builds the caster planes for one light and tests the box against them. The light argument is
    // a direction for a directional light and a position for a point light. Only the first count
    // entries of out are filled, so the count has to go along to the box test.
    bool Keeps(int lightType, const Vector3f& light, const AABB& box) const
    {
        Plane out[kMaxShadowCasterPlanes];
        const bool none[6] = {};
        const int count = CalculateShadowCasterCullingPlanes(false, planes, clipToWorld, Vector3f(0, 0, 0), lightType,
                                                             light, out, none, 1.0f, 1.0f);
        return TestPlanesAABB(box, out, count);
    }

    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
};

TEST(ShadowCasterPlanes, ADirectionalLightKeepsCastersBetweenItAndTheViewOnly)
{
    const CameraFrustum camera;
    const Vector3f down(0.0f, -1.0f, 0.0f);
    // At depth 10 the 60 degree frustum reaches 10 x tan 30 = 5.8 from its axis. A box 30 above is
    // therefore out of view itself and is kept for its shadow alone, while the one 30 below is
    // just as far out and is dropped.
    const struct
    {
        const char* name;
        Vector3f center;
        bool kept;
    } cases[] = {
        {"in view", {0, 0, 10}, true},
        {"above the view, its shadow falls in", {0, 30, 10}, true},
        {"below the view, its shadow falls away", {0, -30, 10}, false},
        {"beside the view", {40, 20, 10}, false},
        {"behind the camera", {0, 5, -20}, false},
        {"past the far plane", {0, 40, 80}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(camera.Keeps(kLightDirectional, down, AABB(c.center, Vector3f(1, 1, 1))), c.kept) << c.name;
}

TEST(ShadowCasterPlanes, APointLightKeepsCastersBetweenItAndTheView)
{
    const CameraFrustum camera;
    // The lamp hangs above the view, whose top edge at this depth is at about y = 5.8. A box at 12
    // lies between the two, and one at 30 is on the lamp's far side.
    const Vector3f lamp(0.0f, 20.0f, 10.0f);
    EXPECT_TRUE(camera.Keeps(kLightPoint, lamp, AABB(Vector3f(0, 12, 10), Vector3f(1, 1, 1))));
    EXPECT_FALSE(camera.Keeps(kLightPoint, lamp, AABB(Vector3f(0, 30, 10), Vector3f(1, 1, 1))))
        << "behind the lamp, facing away from the view";
    // A lamp on a frustum plane keeps that plane (moved through the lamp) and builds no silhouette from it.
    Plane out[kMaxShadowCasterPlanes];
    const bool none[6] = {};
    // Stepping from a point inside the view against the plane's normal, by the point's distance to
    // the plane, lands exactly on the plane. This holds because the normal has unit length.
    const Vector3f onLeft = Vector3f(0, 0, 10) + camera.planes[0].m_Normal * -camera.planes[0].GetDistanceToPoint(Vector3f(0, 0, 10));
    const int count = CalculateShadowCasterCullingPlanes(false, camera.planes, camera.clipToWorld, Vector3f(0, 0, 0),
                                                         kLightPoint, onLeft, out, none, 1.0f, 1.0f);
    // The lamp is on the inner side of the other five planes, so the frustum's own six come back
    // and no silhouette plane is added.
    EXPECT_EQ(count, 6);
}

// Stores the shadow mode in its bit field within the node's flags, the place IsShadowCaster reads
// it from. The tests use 0 for no shadows, 1 for a normal caster and 3 for shadows only.
SceneNode CasterNode(int castShadows, int layer)
{
    SceneNode node = MakeEmptySceneNode();
    node.flags = uint32_t(castShadows) << kSceneNodeCastShadowsShift;
    node.layer = layer;
    return node;
}

TEST(ShadowCasterTest, ModeLayerAndLayerDistanceDecide)
{
    ShadowCullData cull;
    // With the camera at the origin, looking along z with offset 0, a box's depth is simply its z.
    cull.position = Vector3f(0, 0, 0);
    cull.forward = Vector3f(0, 0, 1);
    cull.forwardPlaneOffset = 0.0f;
    cull.layerCullDistances[3] = 20.0f;
    // The context points at cull and does not copy it, so the later change to spherical culling
    // takes effect without a new context. The mask has every layer bit set except bit 5.
    const ShadowCasterContext context{&cull, false, ~0u ^ (1u << 5)};
    const AABB near(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    const AABB far(Vector3f(0, 0, 40), Vector3f(1, 1, 1));
    EXPECT_FALSE(IsShadowCaster(context, CasterNode(0, 0), near)) << "casts no shadows";
    EXPECT_TRUE(IsShadowCaster(context, CasterNode(1, 0), far)) << "a layer without a distance keeps every caster";
    EXPECT_TRUE(IsShadowCaster(context, CasterNode(3, 0), near)) << "shadows only";
    EXPECT_FALSE(IsShadowCaster(context, CasterNode(1, 5), near)) << "the light's mask lacks the layer";
    EXPECT_TRUE(IsShadowCaster(context, CasterNode(1, 3), near));
    EXPECT_FALSE(IsShadowCaster(context, CasterNode(1, 3), far)) << "past the layer's distance";
    // Both boxes below have depth 0 along the view axis, so a depth test against 20 would keep
    // them. Only their distance from the camera, 19 against 21, can tell them apart.
    cull.sphericalLayerCulling = true;
    EXPECT_TRUE(IsShadowCaster(context, CasterNode(1, 3), AABB(Vector3f(19, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsShadowCaster(context, CasterNode(1, 3), AABB(Vector3f(21, 0, 0), Vector3f(1, 1, 1))));
}

TEST(ShadowRangeTest, ReceiversInsideTheFadeSphereOrBeforeTheFarPlane)
{
    ShadowCullData cull;
    // The distance to this plane is 15 - z. A box at 15.5 spans 14.5 to 16.5 and is partly inside,
    // while one at 17 starts at 16 and is wholly past.
    cull.planes[5] = Plane(Vector3f(0, 0, -1), 15.0f);
    EXPECT_TRUE(IsInShadowRange(cull, AABB(Vector3f(0, 0, 15.5f), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsInShadowRange(cull, AABB(Vector3f(0, 0, 17), Vector3f(1, 1, 1))));
    // Once fading is on, the sphere around (0, 0, 6) decides. A box at x = 9.5 starts at 8.5 and
    // crosses the radius of 9, one at 11 starts at 10 and misses it.
    cull.fadeEnabled = true;
    cull.fadeCenter = Vector3f(0, 0, 6);
    cull.fadeRadius = 9.0f;
    // The square is a field of its own and has to be kept in step with the radius: 9 x 9 = 81.
    cull.fadeRadiusSquared = 81.0f;
    EXPECT_TRUE(IsInShadowRange(cull, AABB(Vector3f(0, 0, 6), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IsInShadowRange(cull, AABB(Vector3f(9.5f, 0, 6), Vector3f(1, 1, 1)))) << "crosses the sphere";
    EXPECT_FALSE(IsInShadowRange(cull, AABB(Vector3f(11, 0, 6), Vector3f(1, 1, 1))));
}

TEST(ShadowCasterBounds, AnEmptyListGivesAnEmptyBoxAndBoxesMerge)
{
    const AABB boxes[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(5, 0, 0), Vector3f(1, 2, 1))};
    // A null index list is allowed when the count is 0.
    const MinMaxAABB empty = BoundsOfIndices(boxes, nullptr, 0);
    EXPECT_FALSE(empty.IsValid());
    const int32_t both[] = {0, 1};
    const MinMaxAABB joint = BoundsOfIndices(boxes, both, 2);
    // The boxes span x from -1 to 1 and from 4 to 6, and the second is taller, with y from -2 to
    // 2. The joint box takes the extreme of each axis separately.
    EXPECT_EQ(joint.m_Min, Vector3f(-1, -2, -1));
    EXPECT_EQ(joint.m_Max, Vector3f(6, 2, 1));
    MinMaxAABB merged;
    // The empty box comes first, so the merge has to ignore it and not let it spoil the result.
    const MinMaxAABB parts[] = {empty, joint};
    MergeBounds(parts, 2, &merged);
    EXPECT_EQ(merged.m_Min, joint.m_Min);
    // A null destination is accepted; this checks that the call returns.
    MergeBounds(parts, 2, nullptr);
}
} // namespace

namespace
{
// A receiver box 10 x 10 on the ground (y in [-0.5, 0]) at the origin, and
// casters placed around it under a sun shining straight down (and slanted)
// or a lamp 5 above it.
TEST(ShadowCastersForReceivers, OnlyCastersWhoseShadowsReachTheReceiversStay)
{
    const MinMaxAABB ground(Vector3f(-5, -0.5f, -5), Vector3f(5, 0, 5));
    const Vector3f down(0, -1, 0);
    const Vector3f slanted = Normalize(Vector3f(1, -1, 0));
    const Vector3f lamp(0, 5, 0);
    // The slanted sun moves a shadow sideways by as much as it falls. A caster at (-8, 4) lands
    // near x = -4, inside the ground's -5 to 5, and one at (8, 4) lands near 12. For the lamp at
    // height 5, a caster at (9, 3) throws its shadow to about 9 x 5 / 2 = 22.5. The last caster's
    // box contains the lamp, and such a caster is kept.
    const struct
    {
        const char* placement;
        int lightType;
        Vector3f light;
        Vector3f casterCenter;
        bool keeps;
    } cases[] = {
        {"above the ground, sun", kLightDirectional, down, Vector3f(0, 2, 0), true},
        {"far above, sun", kLightDirectional, down, Vector3f(3, 500, -3), true},
        {"beside the ground, sun", kLightDirectional, down, Vector3f(8, 2, 0), false},
        {"under the ground, sun", kLightDirectional, down, Vector3f(0, -3, 0), false},
        {"in the ground, sun", kLightDirectional, down, Vector3f(4.8f, -0.2f, 0), true},
        {"beside, slanted sun reaching in", kLightDirectional, slanted, Vector3f(-8, 4, 0), true},
        {"beside, slanted sun pointing away", kLightDirectional, slanted, Vector3f(8, 4, 0), false},
        {"between lamp and ground", kLightPoint, lamp, Vector3f(2, 2, 2), true},
        {"above the lamp", kLightPoint, lamp, Vector3f(0, 8, 0), false},
        {"beside the lamp's cone of the ground", kLightPoint, lamp, Vector3f(9, 3, 0), false},
        {"under the ground, lamp", kLightPoint, lamp, Vector3f(0, -3, 0), false},
        {"at the lamp", kLightSpot, lamp, Vector3f(0, 5, 0), true},
    };
    for (const auto& c : cases)
    {
        const AABB caster(c.casterCenter, Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(CanShadowReceivers(caster, ground, c.lightType, c.light), c.keeps) << c.placement;
    }
    // The same placement under the same sun is kept over the ground above, so the false answer
    // here comes from the empty receiver box alone.
    EXPECT_FALSE(CanShadowReceivers(AABB(Vector3f(0, 2, 0), Vector3f(1, 1, 1)), MinMaxAABB(), kLightDirectional, down))
        << "no receivers: nothing to shadow";
}
}  // namespace
