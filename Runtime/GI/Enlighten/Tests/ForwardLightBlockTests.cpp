// Forward per-object lights: the render nodes' light lists (scores, biases,
// the lights that reach a node) and the forward light block built from a
// sorted list (main, pixel, vertex and SH lights, the two cross-fades, the
// vertex-lit block).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ObjectLightLists.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

namespace
{
// A hand-made active light; the list owns its record.
ActiveLight& AddLight(ActiveLights& lights, int type, const Vector3f& position, float range, float luminance,
                      int renderMode = kLightRenderModeAuto)
{
    // Type, range and render mode go into both the shared data and the list entry, so the code
    // under test sees the same light whichever of the two it reads. The counts per kind in
    // ActiveLights are not touched; a test that needs them sets them itself.
    SharedLightData* data = SharedLightData::Create(kMemTempAlloc);
    data->m_Type = type;
    data->m_Range = range;
    data->m_RenderMode = renderMode;
    data->lightToWorld.SetTranslate(position);
    // The inverse of a pure translation is its negation. The axes stay those of the identity, so a
    // spot light made here looks down +z.
    data->worldToLight.SetTranslate(-position);
    ActiveLight& record = lights.lights.emplace_back();
    record.lightData = data;
    record.type = type;
    record.renderMode = renderMode;
    record.position = position;
    record.range = range;
    record.luminance = luminance;
    record.cullingMask = ~0u;
    record.boundingSphere = Vector4f(position.x, position.y, position.z, range);
    record.bounds = AABB(position, Vector3f(range, range, range));
    // The reference points into the list, so it is good only until the next AddLight, which may
    // move the entries.
    return record;
}

RenderNode NodeAt(const Vector3f& centre, float extent)
{
    RenderNode node{};
    node.worldMatrix.SetTranslate(centre);
    node.worldBounds = AABB(centre, Vector3f(extent, extent, extent));
    // The local box sits at the origin, as the world matrix already carries the centre.
    node.localBounds = AABB(Vector3f::zero, Vector3f(extent, extent, extent));
    node.lightmapIndex = 0xFFFF;
    return node;
}

// The lists of the nodes, by active-light index, most important first.
std::vector<std::vector<int>> ListLights(const std::vector<RenderNode>& nodes, const ActiveLights& lights,
                                         ObjectLightLists& lists)
{
    RenderNodeQueue queue(kMemTempAlloc);
    for (const RenderNode& node : nodes)
        queue.GetNodes().push_back(node);
    JobFence fence;
    ScheduleObjectLightLists(1, queue, lights, lists, fence);
    // The lists are filled by jobs, so nothing may be read from them before the fence is done.
    WaitForJob(fence);
    std::vector<std::vector<int>> result(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // An offset also carries the off-screen flag, which has to be masked away before it can
        // serve as an index. The pairs of node i run from offsets[i] up to offsets[i + 1], so
        // there is one offset more than there are nodes, and an empty list has two equal ones.
        const uint32_t first = lists.offsets[i] & ~ObjectLightLists::kOffScreenLights;
        const uint32_t end = lists.offsets[i + 1] & ~ObjectLightLists::kOffScreenLights;
        for (uint32_t p = first; p < end; ++p)
            result[i].push_back(lists.pairs[p].lightIndex);
    }
    queue.GetNodes().clear();
    return result;
}

TEST(ObjectLightListsTest, ImportanceTakesTheFalloffTheShadowFactorAndTheRenderModeBias)
{
    ActiveLights lights;
    // The counts are set by hand and have to match the order of the AddLight calls: two
    // directional lights first, then three point lights.
    lights.directionalCount = 2;
    AddLight(lights, kLightDirectional, Vector3f::zero, 10.0f, 0.5f);
    AddLight(lights, kLightDirectional, Vector3f::zero, 10.0f, 0.5f).lightData->m_Shadows.m_Type = 1;
    lights.pointCount = 3;
    // Brightest but not important; dim but important; in between, automatic.
    AddLight(lights, kLightPoint, Vector3f(1, 0, 0), 5.0f, 10.0f, kLightRenderModeNotImportant);
    AddLight(lights, kLightPoint, Vector3f(1, 0, 0), 5.0f, 0.01f, kLightRenderModeImportant);
    AddLight(lights, kLightPoint, Vector3f(1, 0, 0), 5.0f, 2.0f);
    ObjectLightLists lists;
    const auto order = ListLights({NodeAt(Vector3f::zero, 0.5f)}, lights, lists);
    // The scores behind this order: light 3 has 0.01 x 0.5 + 1000, light 1 has 0.5 x 16 = 8, light
    // 4 has 2 x 0.5 = 1, light 0 has 0.5, and light 2 has 10 x 0.5 - 1000 = -995. The bias of 1000
    // outweighs the brightness, which puts the important light first and the not important one
    // last.
    EXPECT_EQ(order[0], (std::vector<int>{3, 1, 4, 0, 2}));
    // 0.5 x 16 for the shadowed light; 1 / (25 x 1 / 25 + 1) at one unit of range 5.
    EXPECT_FLOAT_EQ(lists.pairs[1].importance, 8.0f);
    EXPECT_FLOAT_EQ(lists.pairs[2].importance, 1.0f);
    EXPECT_FLOAT_EQ(lists.pairs[0].importance, 1000.0f + 0.005f);
    EXPECT_FLOAT_EQ(lists.pairs[4].importance, 5.0f - 1000.0f);
}

TEST(ObjectLightListsTest, EveryNodeGetsAListOfTheLightsThatReachItAndNoneAnEmptyOne)
{
    // A point light in view, an off-screen spot light looking down +z from
    // (10, 0, -3) with a 90 degree cone, and an off-screen point light that lights no layer.
    ActiveLights lights;
    lights.pointCount = 1;
    lights.offScreenSpotCount = 1;
    lights.offScreenPointCount = 1;
    AddLight(lights, kLightPoint, Vector3f(0, 0, 0), 2.0f, 1.0f);
    ActiveLight& spot = AddLight(lights, kLightSpot, Vector3f(10, 0, -3), 5.0f, 1.0f);
    spot.offScreen = true;
    // Set directly, because nothing here derives it from the spot angle; half of 90 degrees has a
    // cotangent of 1.
    spot.lightData->spotCotangent = 1.0f;
    AddLight(lights, kLightPoint, Vector3f(0, 0, 0), 2.0f, 1.0f).cullingMask = 0;
    // Reached by the point light; in the spot's cone; out of every light's reach; beside the cone.
    ObjectLightLists lists;
    // The second node is 3 units ahead of the spot light on its axis, within the range of 5. The
    // fourth is about 4.03 units from it, also within range, but 4 units to the side at only 0.5
    // ahead, where the cone is 0.5 wide, so the cone test alone keeps it out. The first node lies
    // in reach of the last light too, whose empty culling mask excludes it.
    const auto order = ListLights({NodeAt(Vector3f(1, 0, 0), 0.5f), NodeAt(Vector3f(10, 0, 0), 0.5f),
                                   NodeAt(Vector3f(40, 0, 0), 0.5f), NodeAt(Vector3f(14, 0, -2.5f), 0.2f)},
                                  lights, lists);
    EXPECT_EQ(order[0], std::vector<int>{0});
    EXPECT_EQ(order[1], std::vector<int>{1});
    EXPECT_TRUE(order[2].empty());
    EXPECT_TRUE(order[3].empty());
    // The flag sits on the offset where a node's list starts and speaks for that node alone.
    EXPECT_EQ(lists.offsets[0] & ObjectLightLists::kOffScreenLights, 0u);
    EXPECT_NE(lists.offsets[1] & ObjectLightLists::kOffScreenLights, 0u) << "an off-screen light reached the node";
    // The closing offset has no flag, so it can be compared with the pair count unmasked.
    EXPECT_EQ(lists.offsets.back(), lists.pairs.size());
}

// A light of a block's sorted list: its active-light type, render mode and importance.
struct ListedLight
{
    int type;
    int renderMode;
    float importance;
};

struct BlockCase
{
    const char* name;
    std::vector<ListedLight> list;
    // The budget of pixel lights. Important lights become pixel lights even when it is 0.
    int pixelLimit;
    uint32_t flags;
    // By list position; -1: none.
    int main;
    std::vector<int> pixel;
    // A position can be in both lists: the light that ends the pixel budget is drawn per pixel and
    // per vertex while it fades from one to the other.
    std::vector<int> vertex;
    bool shLit;
    // The fade of the last light that fits is (its importance - the next one's) / (the previous
    // one's - the next one's + 0.001). With 4, 3 and 2 that is 1 / 2.001, about 0.5. It nears 0 as
    // the next light catches up, so that a swap of the two does not pop, and it is 1 when no light
    // is left over. The 0.001 keeps the divisor above zero when the importances are equal.
    float lastPixelFade;
    float lastVertexFade;
};

constexpr ListedLight Point(float importance, int renderMode = kLightRenderModeAuto)
{
    return {kLightPoint, renderMode, importance};
}

TEST(ForwardLightBlockTest, TheListBecomesMainPixelVertexAndSHLights)
{
    const ListedLight sun{kLightDirectional, kLightRenderModeAuto, 50.0f};
    const ListedLight otherSun{kLightDirectional, kLightRenderModeAuto, 40.0f};
    // The first case fills the four vertex places with 6, 5, 4 and 3, so 2 and 1 go to the SH and
    // the light of 3 fades. In the second case the important light takes no vertex place, the
    // other four just fit, and nothing is left for the SH. The vertex-lit case counts the sun
    // among its eight lights and drops the ninth instead of adding it to the SH.
    const BlockCase cases[] = {
        {"no pixel lights: four vertex lights, the rest SH", {Point(6), Point(5), Point(4), Point(3), Point(2), Point(1)},
         0, 0, -1, {}, {0, 1, 2, 3}, true, 1.0f, (3.0f - 2.0f) / (4.0f - 2.0f + 0.001f)},
        {"an important light is a pixel light all the same",
         {Point(6), Point(5), Point(1004, kLightRenderModeImportant), Point(3), Point(2)}, 0, 0, -1, {2}, {0, 1, 3, 4},
         false, 1.0f, 1.0f},
        {"the first directional light is the main one, a second is a pixel light", {sun, otherSun, Point(3)}, 4, 0, 0,
         {1, 2}, {}, false, 1.0f, 1.0f},
        {"a directional light beyond the pixel lights goes to the SH, never per vertex", {sun, otherSun, Point(3)}, 0,
         0, 0, {}, {2}, true, 1.0f, 1.0f},
        {"the light that ends the pixel budget is placed twice", {Point(4), Point(3), Point(2), Point(1)}, 2, 0, -1,
         {0, 1}, {1, 2, 3}, false, (3.0f - 2.0f) / (4.0f - 2.0f + 0.001f), 1.0f},
        {"a not important light is never per pixel", {Point(4, kLightRenderModeNotImportant)}, 4, 0, -1, {}, {0},
         false, 1.0f, 1.0f},
        {"lightmapped: lights beyond the pixel lights are dropped", {Point(4), Point(3), Point(2)}, 1,
         kForwardObjectLightmapped, -1, {0}, {}, false, 1.0f, 1.0f},
        {"no additive pass: every light is per vertex", {Point(4), Point(3)}, 4, kForwardObjectNoForwardAdd, -1, {},
         {0, 1}, false, 1.0f, 1.0f},
        {"main light only", {sun, Point(3)}, 4, kForwardObjectOnlyDirectional, -1, {}, {}, false, 1.0f, 1.0f},
        {"vertex lit: up to eight lights, no main light, no SH",
         {sun, Point(9), Point(8), Point(7), Point(6), Point(5), Point(4), Point(3), Point(2)}, 4,
         kForwardObjectVertexLit, -1, {}, {0, 1, 2, 3, 4, 5, 6, 7}, false, 1.0f, 1.0f},
    };
    for (const BlockCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ActiveLights lights;
        std::vector<ObjectLightPair> list;
        // The active lights in list order, far from the node so that SH lights stay small but present.
        for (size_t i = 0; i < test.list.size(); ++i)
        {
            AddLight(lights, test.list[i].type, Vector3f(0, 0, -2), 5.0f, 1.0f, test.list[i].renderMode);
            // Light i is entry i of the list, so the expected list positions also index the active
            // lights.
            list.push_back({int32_t(i), test.list[i].importance});
        }
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        SphericalHarmonicsL2 ambient;
        // With no ambient light, a positive sh[0] can only come from a light that was added to the
        // SH.
        ambient.Clear();
        BuildForwardLightBlock(buffer, list.data(), int(list.size()), &lights, NodeAt(Vector3f::zero, 0.5f), false,
                               test.flags, test.pixelLimit, ambient, 0.0f);
        // The light pointers and factors lie behind the block in the same buffer, so the size
        // depends on the light count and is asked of the block instead of taken with sizeof.
        const auto& block = *reinterpret_cast<const ForwardLightBlock*>(buffer.data());
        EXPECT_EQ(buffer.size(), block.GetByteSize());
        EXPECT_EQ(block.GetByteSize() % alignof(ForwardLightBlock), 0u) << "the next block starts aligned";
        // The block holds pointers into the active lights, not copies, so the list must stay in
        // place as long as the block is read.
        EXPECT_EQ(block.mainLight, test.main >= 0 ? &lights.lights[size_t(test.main)] : nullptr);
        // The counts are asserted, not just expected, since the loops below index the block's
        // array by the expected sizes.
        ASSERT_EQ(block.pixelLightCount, int(test.pixel.size()));
        ASSERT_EQ(block.vertexLightCount, int(test.vertex.size()));
        for (size_t i = 0; i < test.pixel.size(); ++i)
            EXPECT_EQ(block.GetLights()[i], &lights.lights[size_t(test.pixel[i])]) << "pixel light " << i;
        // Vertex lights follow the pixel lights in one array, hence the offset by the pixel count.
        for (size_t i = 0; i < test.vertex.size(); ++i)
            EXPECT_EQ(block.GetLights()[test.pixel.size() + i], &lights.lights[size_t(test.vertex[i])])
                << "vertex light " << i;
        EXPECT_EQ(block.sh[0] > 0.0f, test.shLit);
        EXPECT_FLOAT_EQ(block.lastPixelLightFade, test.lastPixelFade);
        EXPECT_FLOAT_EQ(block.lastVertexLightFade, test.lastVertexFade);
        for (int i = 0; i < block.GetLightCount(); ++i)
            EXPECT_EQ(block.GetLightFactors()[i], 1.0f);
    }
}

// A mixed subtractive light is in the lightmaps already: asked to, the block leaves it out, unless vertex-lit.
TEST(ForwardLightBlockTest, LightsExcludedFromLightmappedObjectsLeaveTheListWhenAsked)
{
    struct Case
    {
        const char* name;
        bool drop;
        uint32_t flags;
        int pixelLights;
        int vertexLights;
    };
    const Case cases[] = {
        {"dropped", true, 0, 1, 0},
        {"kept when not asked", false, 0, 2, 0},
        {"kept in a vertex-lit block", true, kForwardObjectVertexLit, 0, 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ActiveLights lights;
        // The light left out is the more important one, so its absence cannot come from the order
        // or from a limit: the budget of 4 has room for both.
        AddLight(lights, kLightPoint, Vector3f(0, 0, -2), 5.0f, 1.0f).bakeState = 1;
        AddLight(lights, kLightPoint, Vector3f(0, 0, -2), 5.0f, 1.0f);
        const ObjectLightPair list[] = {{0, 2.0f}, {1, 1.0f}};
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        SphericalHarmonicsL2 ambient;
        ambient.Clear();
        BuildForwardLightBlock(buffer, list, 2, &lights, NodeAt(Vector3f::zero, 0.5f), test.drop, test.flags, 4,
                               ambient, 0.0f);
        const auto& block = *reinterpret_cast<const ForwardLightBlock*>(buffer.data());
        EXPECT_EQ(block.pixelLightCount, test.pixelLights);
        EXPECT_EQ(block.vertexLightCount, test.vertexLights);
        // The second light is last in each case, which shows that the first one is the light that
        // was dropped.
        EXPECT_EQ(block.GetLights()[block.GetLightCount() - 1], &lights.lights[1]);
    }
}

TEST(ForwardLightBlockTest, AnObjectLargerThanAPointLightsRangeTakesItScaledDown)
{
    ActiveLights lights;
    AddLight(lights, kLightPoint, Vector3f(0, 0, -1), 2.0f, 1.0f);
    // Extents (3, 3, 3): e^2 = 27 > r^2 = 4.
    const AABB bounds(Vector3f::zero, Vector3f(3, 3, 3));
    // Nine coefficients for each of three colour channels. They start at zero because the light is
    // added to what is there.
    float sh[27] = {};
    AddLightToSH(bounds, *lights.lights[0].lightData, sh, 1.0f);
    // The falloff is taken at the squared extent 27, not at the light's own squared distance of 1:
    // 1 / (1 + 168.75), about 0.0059. The factor r^2 / e^2 = 4 / 27 then brings it down to about
    // 0.00087.
    const float attenuation = 1.0f / (1.0f + 25.0f * 27.0f / 4.0f) * (4.0f / 27.0f);
    SphericalHarmonicsL2 expected;
    expected.Clear();
    // The direction points from the centre of the bounds to the light, which sits at z = -1.
    expected.AddDirectionalLight(Vector3f(0, 0, -1), ColorRGBAf(1, 1, 1, 1) * attenuation);
    EXPECT_FLOAT_EQ(sh[0], expected.coefficients[0]);
    EXPECT_FLOAT_EQ(sh[2], expected.coefficients[2]);
}
}  // namespace
