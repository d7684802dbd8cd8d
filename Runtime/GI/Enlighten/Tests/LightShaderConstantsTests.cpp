// The per-light shader record, the world-to-light matrix, the light keywords,
// the additive pass and vertex-lit constants, and the two light tests.

#include "Runtime/GI/Enlighten/Tests/LightTestSupport.h"

#include <cmath>
#include <cstring>

#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
using LightShaderConstantsTest = LightTest;

// The index starts at -1 and is filled in by the lookup. Tests that read vectors by name call
// BuildBuiltinParamNames() first, so that the names can be found.
int FindVector(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, &index);
    return index;
}

// A property that was never set has a negative offset and gives 0, which keeps "nothing bound"
// apart from the nonzero texture IDs the tests use.
int32_t BoundTexture(const PassApplyContext& context, int property)
{
    const int offset = context.properties.FindPropertyOffset(property);
    return offset >= 0 ? context.properties.GetTextureEntry(offset).textureID : 0;
}

Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    return device.GetBuiltinParamValues().vectors[FindVector(name)];
}

TEST_F(LightShaderConstantsTest, TheRecordHoldsTheWordsOfEachLightType)
{
    BuildBuiltinParamNames();
    struct Case
    {
        int type;
        // The last component tells a point from a direction: 1 for the spot and point lights'
        // position, 0 for the directional light, whose record holds its direction +z here instead
        // of a position.
        Vector4f position;
        Vector4f spotDirection;
        float attenuation;
        // Types without a cone hold -1, so an angle of 0 stays distinct from having no cone.
        float spotAngle;
    };
    // The light sits at (1, 2, 3) looking down +z; range 10.
    const Case cases[] = {
        {kLightSpot, {1, 2, 3, 1}, {0, 0, 1, 0}, 0.25f, 30.0f},
        {kLightDirectional, {0, 0, 1, 0}, {1, 0, 0, 0}, 0.0f, -1.0f},
        {kLightPoint, {1, 2, 3, 1}, {1, 0, 0, 0}, 0.25f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The record is read straight after the setter, with no explicit recompute, so SetType
        // itself has to bring the shader record up to date.
        m_Light->SetType(c.type);
        const LightShaderRecord& record = m_Light->GetLightData().shaderRecord;
        EXPECT_EQ(record.position, c.position);
        EXPECT_EQ(record.spotDirection, c.spotDirection);
        EXPECT_FLOAT_EQ(record.range, 10.0f);
        EXPECT_FLOAT_EQ(record.attenuation, c.attenuation);
        EXPECT_FLOAT_EQ(record.spotAngle, c.spotAngle);
        EXPECT_EQ(record.type, c.type);
    }
}

TEST_F(LightShaderConstantsTest, InGammaSpaceTheRecordColourIsConvertedBack)
{
    // The active colour space is global state, so it is saved here and put back at the end for the
    // tests that follow.
    const ColorSpace before = GetActiveColorSpace();
    SharedLightData& data = m_Light->UnshareLightData();
    // The final colour is written directly and not derived from colour and intensity, so the
    // record has to be recomputed by hand after each change of colour space.
    data.finalColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    SetActiveColorSpace(kGammaColorSpace);
    ComputeLightShaderRecord(data);
    // Linear 0.5 on the sRGB curve is 1.055 * 0.5^(1/2.4) - 0.055, about 0.7354. Alpha does not go
    // through the curve and stays 0.5.
    EXPECT_NEAR(data.shaderRecord.color.r, 0.7354f, 1e-4f);
    EXPECT_FLOAT_EQ(data.shaderRecord.color.a, 0.5f);
    SetActiveColorSpace(kLinearColorSpace);
    ComputeLightShaderRecord(data);
    EXPECT_FLOAT_EQ(data.shaderRecord.color.r, 0.5f);
    SetActiveColorSpace(before);
}

TEST_F(LightShaderConstantsTest, TheWorldToLightMatrixScalesByTheRangeAndProjectsSpots)
{
    Matrix4x4f matrix;
    // With range 5 and the light at x = 1, the point at x = 6 gives (6 - 1) / 5 = 1.
    m_Light->SetRange(5.0f);
    ASSERT_TRUE(CalculateWorldToLightMatrix(m_Light->GetLightData(), matrix));
    // A point at the light's range along x maps to 1.
    EXPECT_NEAR(matrix.MultiplyPoint3(Vector3f(6.0f, 2.0f, 3.0f)).x, 1.0f, 1e-6f);
    m_Light->SetType(kLightDirectional);
    // Directional and area lights have no such matrix, which the function reports by returning
    // false.
    EXPECT_FALSE(CalculateWorldToLightMatrix(m_Light->GetLightData(), matrix));
    m_Light->SetType(kLightArea);
    EXPECT_FALSE(CalculateWorldToLightMatrix(m_Light->GetLightData(), matrix));
    m_Light->SetType(kLightSpot);
    m_Light->SetSpotAngle(90.0f);
    ASSERT_TRUE(CalculateWorldToLightMatrix(m_Light->GetLightData(), matrix));
    // The bottom row is 2 / cot(45) = 2 times the depth row.
    for (int column = 0; column < 4; ++column)
        EXPECT_NEAR(matrix.Get(3, column), 2.0f * matrix.Get(2, column), 1e-5f) << column;
    // The point lies 5 in front of the light, so its depth is 5 / 5 = 1. The bottom row gives 2
    // for the same point, so the expected 1 is the depth before any division by w.
    EXPECT_NEAR(matrix.MultiplyPoint3(Vector3f(1.0f, 2.0f, 8.0f)).z, 1.0f, 1e-5f);
}

TEST_F(LightShaderConstantsTest, KeywordsNameTheTypeAndTheCookie)
{
    struct Case
    {
        int type;
        bool cookie;
        // The one keyword that must be left enabled. The area light's -1 matches no index, so for
        // it all the keywords checked must end up disabled.
        int keyword;
    };
    const Case cases[] = {
        {kLightSpot, false, kLightKeywordSpot},           {kLightSpot, true, kLightKeywordSpot},
        {kLightDirectional, false, kLightKeywordDirectional}, {kLightDirectional, true, kLightKeywordDirectionalCookie},
        {kLightPoint, false, kLightKeywordPoint},         {kLightPoint, true, kLightKeywordPointCookie},
        {kLightArea, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.cookie);
        SharedLightData& data = m_Light->UnshareLightData();
        // Type and cookie flag go straight into the record, so the cookie cases need no real
        // texture.
        data.m_Type = c.type;
        data.hasCookie = c.cookie;
        ShaderKeywordSet keywords;
        // Enabling the whole range first makes the check cover switching off as well as switching
        // on. The range ends at kLightKeywordPointCookie, so a light keyword numbered above it
        // would go unchecked.
        for (int keyword = 0; keyword <= kLightKeywordPointCookie; ++keyword)
            keywords.Enable(keyword);
        SetLightKeywords(data, keywords);
        for (int keyword = 0; keyword <= kLightKeywordPointCookie; ++keyword)
            EXPECT_EQ(keywords.IsEnabled(keyword), keyword == c.keyword) << keyword;
    }
}

TEST_F(LightShaderConstantsTest, TheAdditivePassLoadsTheLightAndSamplesTheAttenuationOrTheCookie)
{
    BuildBuiltinParamNames();
    FakeGfxDevice device;
    PassApplyContext context;
    // The three textures have different IDs, so the bound ID tells which of them the pass chose.
    const TextureReference cookie{11, kTexDimCube};
    const TextureReference spotCookie{12, kTexDim2D};
    const TextureReference attenuation{13, kTexDim2D};
    m_Light->SetRange(5.0f);
    SetupForwardAddLight(m_Light->GetLightData(), device, context, nullptr, spotCookie, attenuation, 0.5f);
    EXPECT_EQ(BuiltinVector(device, "_WorldSpaceLightPos0"), Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    const ColorRGBAf& color = m_Light->GetLightData().shaderRecord.color;
    // The last argument of the setup call, 0.5, scales all four components, alpha included.
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f));
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordPoint));
    const int lightTexture = FastPropertyName::GetID("_LightTexture0");
    EXPECT_EQ(BoundTexture(context, lightTexture), 13);
    // The flag in the record is set along with passing the cookie: the keyword and the texture
    // have to agree on whether there is one.
    m_Light->UnshareLightData().hasCookie = true;
    SetupForwardAddLight(m_Light->GetLightData(), device, context, &cookie, spotCookie, attenuation, 1.0f);
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordPointCookie));
    // The context is reused from the first call, so the keyword that call enabled has to be
    // switched off again.
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordPoint));
    EXPECT_EQ(BoundTexture(context, lightTexture), 11);
    // A directional light without a cookie leaves the matrix and the texture alone.
    int matrixIndex = -1;
    ASSERT_TRUE(FindBuiltinMatrix("fenra_WorldToLight", &matrixIndex));
    // This is a copy by value, because the next setup call works on the same device values.
    const Matrix4x4f pointMatrix = device.GetBuiltinParamValues().matrices[matrixIndex];
    m_Light->SetType(kLightDirectional);
    m_Light->UnshareLightData().hasCookie = false;
    SetupForwardAddLight(m_Light->GetLightData(), device, context, nullptr, spotCookie, attenuation, 1.0f);
    // The light looks down +z and the shader is given the direction towards the light, so the
    // record's direction is negated; the zeros become -0.0.
    EXPECT_EQ(BuiltinVector(device, "_WorldSpaceLightPos0"), Vector4f(-0.0f, -0.0f, -1.0f, 0.0f));
    EXPECT_EQ(std::memcmp(&device.GetBuiltinParamValues().matrices[matrixIndex], &pointMatrix, sizeof(pointMatrix)), 0);
    // 11 is the cookie bound by the previous call, still there because this call bound nothing to
    // the property.
    EXPECT_EQ(BoundTexture(context, lightTexture), 11);
}

TEST_F(LightShaderConstantsTest, VertexLitConstantsFillEightSlotsAndASpotOfAngleZeroCountsAsNoSpot)
{
    BuildBuiltinParamNames();
    FakeGfxDevice device;
    PassApplyContext context;
    // With an identity view matrix the view space results equal the world space input, so the
    // expected numbers can be read off the entries below.
    device.GetBuiltinParamValues().matrices[kShaderMatView] = Matrix4x4f::identity;
    const VertexLightEntry lights[2] = {
        {{1, 2, 3, 1}, {0, 0, 1, 0}, {1, 0, 0, 1}, 5.0f, 1.0f, 0.0f, kLightSpot},
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1}, 1.0f, 0.0f, -1.0f, kLightDirectional},
    };
    SetVertexLightConstants(2, lights, device, context);
    EXPECT_EQ(BuiltinVector(device, "fenra_LightPosition0"), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(BuiltinVector(device, "fenra_SpotDirection0"), Vector4f(0, 0, 1, 0));
    // The spot's angle of 0 gives the no-spot pair -1 and 1 in x and y. The last component is the
    // squared range, 5 * 5 = 25.
    EXPECT_EQ(BuiltinVector(device, "fenra_LightAtten0"), Vector4f(-1, 1, 1, 25));
    // A directional entry is stored as the direction towards the light, so (0, 1, 0) comes out
    // negated with w still 0.
    EXPECT_EQ(BuiltinVector(device, "fenra_LightPosition1"), Vector4f(-0.0f, -1.0f, -0.0f, 0.0f));
    // With two lights given, slots 2 to 7 have no entry and get fillers: a black colour, and the
    // position (0, 0, 1, 0) checked in slot 7.
    EXPECT_EQ(BuiltinVector(device, "fenra_LightColor2"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(BuiltinVector(device, "fenra_LightPosition7"), Vector4f(0, 0, 1, 0));
    EXPECT_EQ(BuiltinVector(device, "fenra_VertexLightParams"), Vector4f(2, 0, 1, 0));
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordPoint));
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordSpot));
    // A count of 0 goes with a null array, so no entry may be read. The keyword left by the first
    // call must also go, and the count in the first parameter falls from 2 to 0.
    SetVertexLightConstants(0, nullptr, device, context);
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordPoint));
    EXPECT_EQ(BuiltinVector(device, "fenra_VertexLightParams"), Vector4f(0, 0, 1, 0));
}

TEST_F(LightShaderConstantsTest, EffectiveLightsAndBakeStates)
{
    struct Case
    {
        int type;
        float range;
        float spotAngle;
        int bakeType;
        int mixedMode;
        // Spots need both a range and an angle above a small threshold, as 0.0005 in either fails;
        // points need a range. Directional and area lights are effective even with both at 0.
        bool effective;
        // 0 is realtime, 1 mixed and 2 baked. A mixed light gives 1 under mixed mode 1 but 0 under
        // mixed mode 2.
        int bakeState;
    };
    const Case cases[] = {
        {kLightSpot, 0.0005f, 30.0f, kLightmapRealtime, 2, false, 0},
        {kLightSpot, 1.0f, 0.0005f, kLightmapMixed, 1, false, 1},
        {kLightPoint, 0.0f, 30.0f, kLightmapMixed, 2, false, 0},
        {kLightPoint, 1.0f, 30.0f, kLightmapBaked, 2, true, 2},
        {kLightDirectional, 0.0f, 0.0f, kLightmapRealtime, 2, true, 0},
        {kLightArea, 0.0f, 0.0f, kLightmapRealtime, 2, true, 2},
    };
    // A light never baked counts as realtime whatever its stored bake type.
    {
        SharedLightData& data = m_Light->UnshareLightData();
        data.m_Type = kLightPoint;
        data.m_BakingOutput.lightmapBakeMode = {kLightmapBaked, 2};
        data.m_BakingOutput.isBaked = false;
        EXPECT_EQ(GetLightBakeState(data), 0);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.range);
        SharedLightData& data = m_Light->UnshareLightData();
        data.m_Type = c.type;
        data.m_Range = c.range;
        data.m_SpotAngle = c.spotAngle;
        data.m_BakingOutput.lightmapBakeMode = {c.bakeType, c.mixedMode};
        // The area case is realtime and so has this flag false, yet its expected state is 2: for
        // area lights the type decides, not the stored bake output.
        data.m_BakingOutput.isBaked = c.bakeType != kLightmapRealtime;
        EXPECT_EQ(IsLightEffective(data), c.effective);
        EXPECT_EQ(GetLightBakeState(data), c.bakeState);
    }
}
}
