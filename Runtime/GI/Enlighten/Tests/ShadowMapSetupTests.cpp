// Shadow map set-up and shadow shader state: map sizes by light type and
// device, cascade splits, the cascade grid and caster masks of a
// directional light, point-light faces, the shadow keywords and the fade
// vector.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/GI/Enlighten/ShadowShaderState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

namespace
{
// The caps the sizes read, restored afterwards.
struct CapsScope
{
    // The member initializer copies the whole caps structure before the body overwrites three of
    // its fields. The caps are global, so without the copy these limits would leak into later
    // tests.
    CapsScope(int memory, int maxRenderTexture, int maxCube) : saved(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.videoMemoryMB = memory;
        caps.maxRenderTextureSize = maxRenderTexture;
        caps.maxCubeMapSize = maxCube;
    }
    // Puts back the whole structure, which also undoes changes a test makes while the scope is
    // alive, such as the memory size set for each case.
    ~CapsScope() { GetGraphicsCaps() = saved; }
    GraphicsCaps saved;
};

// One row of the size table. The projected extent is a fraction of the viewport: a spot light at
// 0.25 needs 2 x 0.25 x 1280 = 640 texels, rounded up to 1024, and a shift of 2 brings that down
// to 256. A custom value of 0 means none is set.
struct SizeCase
{
    int lightType;
    float projected;
    int shift;
    int custom;
    int memory;
    int expected;
};

TEST(ShadowMapSize, FollowsTheLightTypeTheViewportTheShiftAndTheDevicesLimits)
{
    // Viewport 1280 x 720; caps allow 16384 textures and 16384 cube maps.
    const SizeCase cases[] = {
        // Directional: nextPow2(1280 x 3.8 = 4864) = 8192, shifted, held to 4096 / 2048 by memory and shift.
        {kLightDirectional, 0.0f, 0, 0, 1024, 4096},
        {kLightDirectional, 0.0f, 0, 0, 256, 2048},
        {kLightDirectional, 0.0f, 1, 0, 1024, 2048},
        {kLightDirectional, 0.0f, 3, 0, 1024, 1024},
        // A custom resolution of 1000 gives 1024 whatever the shift; only the device limit holds it.
        {kLightDirectional, 0.0f, 3, 1000, 256, 1024},
        {kLightDirectional, 0.0f, 0, 10000, 1024, 8192},
        // Spot: twice the larger projected extent; at least 16.
        {kLightSpot, 0.25f, 0, 0, 1024, 1024},
        {kLightSpot, 0.25f, 2, 0, 1024, 256},
        {kLightSpot, 0.001f, 0, 0, 1024, 16},
        {kLightSpot, 2.0f, 0, 0, 256, 1024},
        // Point: the projected extent; 1024 on large devices, 512 on small ones.
        {kLightPoint, 0.5f, 0, 0, 1024, 1024},
        {kLightPoint, 0.5f, 0, 0, 256, 512},
        {kLightPoint, 0.1f, 1, 0, 1024, 64},
        // Area lights take 128.
        {kLightArea, 0.5f, 0, 0, 1024, 128},
    };
    // The memory size of 0 is a placeholder that each case replaces. The large texture and cube
    // limits keep the device maximum from deciding any of these results.
    const CapsScope caps(0, 16384, 16384);
    for (const SizeCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << test.lightType << " projected " << test.projected << " shift "
                                        << test.shift << " custom " << test.custom << " memory " << test.memory);
        GetGraphicsCaps().videoMemoryMB = test.memory;
        // The height fraction is half the width fraction, and 720 is below 1280, so the width
        // decides in every row.
        const float projected[2] = {test.projected, test.projected * 0.5f};
        EXPECT_EQ(CalculateShadowMapSize(test.lightType, projected, 1280, 720, test.shift, test.custom), test.expected);
    }
}

TEST(ShadowMapSize, TheDeviceMaximumCapsEveryType)
{
    // The cube limit is set below the texture limit to show which one each type obeys: the point
    // light stops at 256, the directional and spot lights at 512. The spot light's custom 4096 is
    // held as well.
    const CapsScope caps(1024, 512, 256);
    const float projected[2] = {1.0f, 1.0f};
    EXPECT_EQ(CalculateShadowMapSize(kLightDirectional, projected, 1280, 720, 0, 0), 512);
    EXPECT_EQ(CalculateShadowMapSize(kLightSpot, projected, 1280, 720, 0, 4096), 512);
    EXPECT_EQ(CalculateShadowMapSize(kLightPoint, projected, 1280, 720, 0, 0), 256);
    // This comes back as 8192 although the device allows 512, so callers can't treat the answer as
    // already held to the device limit.
    EXPECT_EQ(GetShadowMapMaxSize(kLightArea, 0, 0), 8192);
}

TEST(ShadowSplits, FollowTheCascadeCountAndRepeatPastTheLast)
{
    float distances[5];
    float fractions[5];
    ComputeShadowSplits(kLightDirectional, false, 4, 0.33f, Vector3f(0.1f, 0.2f, 0.5f), 1.0f, 101.0f, distances,
                        fractions);
    // The range is 100 long and starts at 1, so the fractions 0.1, 0.2 and 0.5 give 11, 21 and 51.
    // The two-cascade fraction of 0.33 plays no part with four cascades.
    const float four[5] = {1.0f, 11.0f, 21.0f, 51.0f, 101.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(distances[i], four[i]) << i;

    // Two cascades use the single fraction: 1 + 0.25 x 100 = 26. Entries past the last cascade
    // keep growing by a factor of 1.01 each, so distance 3 is 102.01 and fraction 4 is 1.0201. The
    // array stays strictly increasing even where no cascade uses it.
    ComputeShadowSplits(kLightDirectional, false, 2, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), 1.0f, 101.0f, distances,
                        fractions);
    EXPECT_FLOAT_EQ(distances[1], 26.0f);
    EXPECT_FLOAT_EQ(distances[2], 101.0f);
    EXPECT_FLOAT_EQ(distances[3], 101.0f * 1.01f);
    EXPECT_FLOAT_EQ(fractions[4], 1.01f * 1.01f);

    // An orthographic camera and other light types get one cascade.
    for (const auto& [type, orthographic] : {std::pair{kLightDirectional, true}, std::pair{kLightSpot, false}})
    {
        // Four cascades are requested but one is built, so the first split already sits at the far
        // end and the 1.01 steps begin right after it.
        ComputeShadowSplits(type, orthographic, 4, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), 1.0f, 101.0f, distances,
                            fractions);
        EXPECT_FLOAT_EQ(fractions[1], 1.0f);
        EXPECT_FLOAT_EQ(distances[1], 101.0f);
        EXPECT_FLOAT_EQ(distances[2], 101.0f * 1.01f);
    }
}

TEST(ShadowProjection, ReversedDepthNegatesTheThirdRow)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    Matrix4x4f out;
    ApplyReversedDepthToProjection(false, projection, out);
    EXPECT_TRUE(CompareApproximately(out, projection, 0.0f));
    ApplyReversedDepthToProjection(true, projection, out);
    // The matrix is stored column by column, so i % 4 is the row. Elements 2, 6, 10 and 14 form
    // the third row, the one that produces clip-space depth.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], (i % 4 == 2) ? -projection[i] : projection[i]) << i;
}

// A directional light shining down -y (its up axis along -z) at casters in
// front of a perspective camera at the origin looking down +z, with a 1024
// map (512 high for two cascades).
struct DirectionalSetup
{
    // Fills by hand the header fields that SetupShadowMatrices works from, so that the cascade
    // tests need no scene or culling pass. Call Run afterwards to add casters and build the
    // matrices.
    DirectionalSetup(int cascades, int projection)
    {
        light = SharedLightData::Create(kMemDefault);
        light->m_Type = kLightDirectional;
        Matrix4x4f rotation;
        rotation.SetAxes(Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, -1, 0));
        light->lightToWorld = rotation;
        InvertMatrix4x4(rotation, light->worldToLight);
        Matrix4x4f cameraProjection, view;
        cameraProjection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        cull.cameraProjection = cameraProjection;
        cull.worldToClip = cameraProjection * view;
        InvertMatrix4x4(cull.worldToClip, cull.clipToWorld);
        // A z flip is its own inverse, so the view matrix serves as camera-to-world too.
        cull.cameraToWorld = view;
        ExtractProjectionPlanes(cull.worldToClip, cull.planes);
        cull.position = Vector3f(0, 0, 0);
        cull.forward = Vector3f(0, 0, 1);
        cull.projectionNear = 0.3f;
        cull.projectionFar = 100.0f;
        cull.shadowRange = 40.0f;
        cull.fieldOfView = 60.0f;
        header = new ShadowMapJobHeader(*light, MinMaxAABB(), cull);
        // Gives up the reference from Create. The light is still used below and by the tests,
        // which relies on the header holding its own reference.
        light->Release();
        header->width = 1024;
        // Two cascades sit side by side, so half the height makes each tile a 512 square.
        header->height = cascades == 2 ? 512 : 1024;
        header->cascadeCount = cascades;
        header->shadowProjection = projection;
        header->cameraProjection = cameraProjection;
        header->cameraToWorld = view;
        header->lightType = kLightDirectional;
        header->lightDirection = light->GetForward();
        // The splits end at the shadow range of 40, not at the camera's far plane of 100. With
        // four cascades the first ends at 0.3 + 0.067 x 39.7 = 2.96, with two at 0.3 + 0.25 x 39.7
        // = 10.2.
        ComputeShadowSplits(kLightDirectional, false, cascades, 0.25f, Vector3f(0.067f, 0.2f, 0.467f), 0.3f, 40.0f,
                            header->splitDistances, header->splitFractions);
    }
    // The setup owns the header. The light needs no release here, since the constructor already
    // gave up its own reference.
    ~DirectionalSetup() { delete header; }
    // Casters of half size 0.5 on the camera's axis at the depths given, 2 units above it.
    void Run(std::initializer_list<float> depths)
    {
        for (float z : depths)
            bounds.push_back(AABB(Vector3f(0.0f, 2.0f, z), Vector3f(0.5f, 0.5f, 0.5f)));
        // Addresses are taken in a second loop, once every box is in place. Taken during the first
        // loop, they would dangle as soon as the vector grew and moved its elements. For the same
        // reason, Run is meant to be called once per setup.
        for (size_t i = 0; i < bounds.size(); ++i)
        {
            header->fittedBounds.m_Min = Min(header->fittedBounds.m_Min, bounds[i].GetMin());
            header->fittedBounds.m_Max = Max(header->fittedBounds.m_Max, bounds[i].GetMax());
            header->casters.push_back({&bounds[i], int32_t(i), 1, 0, 0});
        }
        SetupShadowMatrices(*header);
    }
    // The point's shadow-map coordinates through the cascade's world-to-shadow matrix.
    Vector3f ShadowCoordinates(int cascade, const Vector3f& point) const
    {
        // Multiplies by the first three rows and skips the division by w, which is enough for a
        // directional light because its projection is orthographic. The result covers the whole
        // map from 0 to 1, not a single tile.
        const Matrix4x4f& m = header->worldToShadow[cascade];
        Vector3f out;
        for (int row = 0; row < 3; ++row)
            out[row] = m.Get(row, 0) * point.x + m.Get(row, 1) * point.y + m.Get(row, 2) * point.z + m.Get(row, 3);
        return out;
    }

    SharedLightData* light;
    ShadowCullData cull;
    ShadowMapJobHeader* header;
    // The header's casters point into this vector, so it must not grow or be cleared after Run.
    std::vector<AABB> bounds;
};
}  // namespace

TEST(ShadowCascades, EachCascadeDrawsIntoItsTileOfTheGridInRowMajorOrder)
{
    struct GridCase
    {
        int cascades, columns, rows, tileWidth, tileHeight;
    };
    for (const GridCase& test :
         {GridCase{1, 1, 1, 1024, 1024}, GridCase{2, 2, 1, 512, 512}, GridCase{4, 2, 2, 512, 512}})
    {
        SCOPED_TRACE(test.cascades);
        DirectionalSetup setup(test.cascades, 1);
        // One near and one far caster, spread over the shadow range.
        setup.Run({2.0f, 20.0f});
        const ShadowMapJobHeader& header = *setup.header;
        EXPECT_EQ(header.gridColumns, test.columns);
        EXPECT_EQ(header.gridRows, test.rows);
        EXPECT_EQ(header.tileWidth, test.tileWidth);
        EXPECT_EQ(header.tileHeight, test.tileHeight);
        EXPECT_EQ(header.cascadesSetUp, test.cascades);
        for (int m = 0; m < test.cascades; ++m)
        {
            SCOPED_TRACE(m);
            ASSERT_TRUE(header.cascades[m].valid);
            // The centre of the cascade's sphere lands in the middle of its tile (column m % 2, row m / 2).
            const Vector3f centre = setup.ShadowCoordinates(m, header.cascades[m].sphereCenter);
            // In the 2 x 2 grid, cascade 2 has column 0 and row 1, so its centre is expected at
            // (0.25, 0.75). With a single column the remainder is 0 and the division gives the
            // cascade's own index.
            const float column = float(m % test.columns);
            const float row = float(m / test.columns);
            EXPECT_NEAR(centre.x, (column + 0.5f) / float(test.columns), 0.02f);
            EXPECT_NEAR(centre.y, (row + 0.5f) / float(test.rows), 0.02f);
            // A depth on or outside these limits would mean that the sphere's centre is clipped
            // from its own map.
            EXPECT_GT(centre.z, 0.0f);
            EXPECT_LT(centre.z, 1.0f);
        }
    }
}

TEST(ShadowCascades, ACasterWhollyInsideTheFirstSphereIsDrawnIntoTheFirstCascadeOnly)
{
    DirectionalSetup setup(4, 1);
    // The first split ends near 2.96. The near caster spans depths 0.5 to 1.5, and the far one at
    // 30 falls in the last cascade, which runs from about 18.8 to 40.
    setup.Run({1.0f, 30.0f});
    const ShadowMapJobHeader& header = *setup.header;
    // Bit m of the mask stands for cascade m, so a value of exactly 1 also proves that no later
    // cascade draws the caster.
    EXPECT_EQ(header.casters[0].cascadeMask, 1);
    // The far caster lies beyond the first cascades' spheres.
    EXPECT_EQ(header.casters[1].cascadeMask & 1, 0);
    // A mask of 0 would mean that no cascade draws the caster, and its shadow would be missing.
    EXPECT_NE(header.casters[1].cascadeMask, 0);
}

TEST(ShadowCascades, WithoutCastersTheMatricesStayReset)
{
    DirectionalSetup setup(2, 1);
    setup.Run({});
    // No cascade counts as set up. The reset matrix is not an identity: its first diagonal element
    // is 0 while the last is 1.
    EXPECT_EQ(setup.header->cascadesSetUp, 0);
    EXPECT_EQ(setup.header->worldToShadow[0].Get(3, 3), 1.0f);
    EXPECT_EQ(setup.header->worldToShadow[0].Get(0, 0), 0.0f);
}

TEST(ShadowCascades, APointLightsFacesLookAlongTheSixAxesWithItsNearAndFarPlanes)
{
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
    {
        Vector3f right, up, back;
        GetPointLightFaceAxes(face, right, up, back);
        // The function returns the axis pointing backwards, as a view matrix needs it, so the look
        // direction is its negation. The faces follow the usual cube map order: +x, -x, +y, -y,
        // +z, -z.
        EXPECT_EQ(-back, directions[face]) << face;
        EXPECT_NEAR(Dot(right, up), 0.0f, 1e-6f);
    }
    // Range 5 and shadow near plane 0.02: near 0.05, far 5.05.
    const PointShadowProjection projection = ComputePointShadowProjection(5.0f, 0.02f, 0.05f);
    EXPECT_FLOAT_EQ(projection.nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(projection.farPlane, 5.05f);
}

TEST(ShadowKeywords, EachLightAndShadowTypeSetsItsKeywords)
{
    struct KeywordCase
    {
        int lightType, shadowType, projection;
        bool screenSpace, softAllowed;
        bool depth, screen, cube, soft, splitSpheres;
    };
    // Shadow type 1 is hard and 2 is soft. The second and third rows differ only in softAllowed,
    // which takes the soft keyword away from a light that asks for it. The spot light has
    // projection 1 as well but gets no split spheres, since those belong to directional lights.
    const KeywordCase cases[] = {
        {kLightDirectional, 1, 0, false, true, true, false, false, false, false},
        {kLightDirectional, 2, 1, true, true, false, true, false, true, true},
        {kLightDirectional, 2, 1, true, false, false, true, false, false, true},
        {kLightSpot, 2, 1, false, true, true, false, false, true, false},
        {kLightPoint, 1, 1, false, true, false, false, true, false, false},
    };
    for (const KeywordCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.lightType << " " << test.shadowType << " " << test.projection);
        PassApplyContext context;
        // Stands for a keyword left over from an earlier light. SetShadowKeywords has to switch it
        // off in every row but the point light's.
        context.keywords.Enable(kShadowKeywordCube);
        SetShadowKeywords(context, test.lightType, test.shadowType, test.projection, test.screenSpace,
                          test.softAllowed);
        EXPECT_EQ(context.keywords.IsEnabled(kShadowKeywordDepth), test.depth);
        EXPECT_EQ(context.keywords.IsEnabled(kShadowKeywordScreen), test.screen);
        EXPECT_EQ(context.keywords.IsEnabled(kShadowKeywordCube), test.cube);
        EXPECT_EQ(context.keywords.IsEnabled(kShadowKeywordSoft), test.soft);
        EXPECT_EQ(context.keywords.IsEnabled(kShadowKeywordSplitSpheres), test.splitSpheres);
        ClearShadowKeywords(context);
        // The loop relies on the shadow keywords having consecutive indices from the first to the
        // last.
        for (int bit = kShadowKeywordDepth; bit <= kShadowKeywordSingleCascade; ++bit)
            EXPECT_FALSE(context.keywords.IsEnabled(bit)) << bit;
    }
    // Registering the name must return the fixed constant, otherwise shaders and this code would
    // mean different keywords by the same index.
    EXPECT_EQ(ShaderKeywordRegistry::Register("SHADOWS_DEPTH"), kShadowKeywordDepth);
    EXPECT_EQ(ShaderKeywordRegistry::Register("SHADOWS_SINGLE_CASCADE"), kShadowKeywordSingleCascade);
}

TEST(ShadowFade, TheFadeVectorReachesOneAtTheFadeDistance)
{
    const Vector4f data = CalculateShadowFadeParams(100.0f, 0.75f, 40.0f, 30.0f);
    // The first component is 1 - 0.75 = 0.25 and the second is 100 / 40 = 2.5.
    EXPECT_FLOAT_EQ(data.x, 0.25f);
    EXPECT_FLOAT_EQ(data.y, 2.5f);
    // 0 at 0.2 x range before the fade distance, 1 at it.
    EXPECT_NEAR(22.0f * data.z + data.w, 0.0f, 1e-5f);
    // The fade spans 0.2 x 40 = 8 units, from 22 to 30. That makes the slope 1 / 8 = 0.125 and the
    // offset -22 x 0.125 = -2.75.
    EXPECT_NEAR(30.0f * data.z + data.w, 1.0f, 1e-5f);
    // A fade distance of 0 gives slope 0 and offset 1, so the fade term is 1 at every distance.
    // The second component becomes infinite, and a caller has to expect that.
    const Vector4f none = CalculateShadowFadeParams(100.0f, 0.75f, 40.0f, 0.0f);
    EXPECT_FLOAT_EQ(none.x, 0.25f);
    EXPECT_EQ(none.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
}
