// The light component: its defaults, the consistency clamps, copy-on-write
// under render work's references, the final colour, the derived values and
// the stored form of version 8 with the older versions' upgrades.

#include "Runtime/GI/Enlighten/Tests/LightTestSupport.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST_F(LightTest, AResetLightHoldsTheDefaultsAndIsListed)
{
    const SharedLightData& data = m_Light->GetLightData();
    EXPECT_EQ(data.m_Type, kLightPoint);
    EXPECT_EQ(data.m_Color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(data.m_CullingMask.m_Bits, ~0u);
    EXPECT_FLOAT_EQ(data.m_Intensity, 1.0f);
    EXPECT_FLOAT_EQ(data.m_Range, 10.0f);
    EXPECT_FLOAT_EQ(data.m_SpotAngle, 30.0f);
    EXPECT_FLOAT_EQ(data.m_CookieSize, 10.0f);
    // Both derived values use half the spot angle: for 30 degrees, cot(15) is about 3.732 and 1 /
    // cos(15) about 1.035.
    EXPECT_NEAR(data.spotCotangent, 3.732051f, 1e-5f);
    EXPECT_NEAR(data.spotInverseCosine, 1.035276f, 1e-5f);
    EXPECT_EQ(data.m_Lightmapping, kLightmapRealtime);
    EXPECT_FLOAT_EQ(data.m_ColorTemperature, 6570.0f);
    EXPECT_FLOAT_EQ(data.m_Shadows.m_Bias, 0.05f);
    EXPECT_FLOAT_EQ(data.m_Shadows.m_NearPlane, 0.2f);
    EXPECT_EQ(data.m_BakingOutput.probeOcclusionLightIndex, -1);
    EXPECT_EQ(data.m_BakingOutput.lightmapBakeMode.lightmapBakeType, kLightmapRealtime);
    EXPECT_EQ(data.m_BakingOutput.lightmapBakeMode.mixedLightingMode, 2);
    // The light holds the one reference, which is what lets later setters write the record in
    // place.
    EXPECT_EQ(data.refCount.load(), 1);
    EXPECT_EQ(m_Light->GetFlareSlot(), -1);
    EXPECT_TRUE(m_Light->IsInList());
    EXPECT_EQ(GetLightManager()->First(), m_Light);
    // The matrices follow the Transform's position.
    EXPECT_EQ(data.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(LightTest, TheConsistencyCheckClampsEverySettingIntoItsRange)
{
    struct Case
    {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing; a case that needs
        // outside data would not convert.
        void (*change)(SharedLightData&);
        bool (*holds)(const SharedLightData&);
    };
    const Case cases[] = {
        {"spot angle 0", [](SharedLightData& d) { d.m_SpotAngle = 0.0f; },
         [](const SharedLightData& d) { return d.m_SpotAngle == 1.0f; }},
        {"spot angle 200", [](SharedLightData& d) { d.m_SpotAngle = 200.0f; },
         [](const SharedLightData& d) { return d.m_SpotAngle == 179.0f; }},
        {"near plane 0.001 at range 5",
         [](SharedLightData& d) {
             // At range 5 the lower limit for the near plane is 0.05, so 0.001 is raised to it.
             // The check allows a small tolerance because 0.05 has no exact float value.
             d.m_Range = 5.0f;
             d.m_Shadows.m_NearPlane = 0.001f;
         },
         [](const SharedLightData& d) { return std::fabs(d.m_Shadows.m_NearPlane - 0.05f) < 1e-6f; }},
        {"type 7", [](SharedLightData& d) { d.m_Type = 7; }, [](const SharedLightData& d) { return d.m_Type == 3; }},
        {"lightmapping 3", [](SharedLightData& d) { d.m_Lightmapping = 3; },
         [](const SharedLightData& d) { return d.m_Lightmapping == kLightmapRealtime; }},
        {"area light realtime",
         [](SharedLightData& d) {
             // An area light cannot stay realtime: the check moves it to baked and leaves the type
             // alone.
             d.m_Type = kLightArea;
             d.m_Lightmapping = kLightmapRealtime;
         },
         [](const SharedLightData& d) { return d.m_Lightmapping == kLightmapBaked; }},
        {"negative sizes",
         [](SharedLightData& d) {
             d.m_Range = -1.0f;
             d.m_Intensity = -2.0f;
             // Each side is clamped by itself, so (-1, 2) becomes (0, 2) and the valid side
             // survives.
             d.m_AreaSize = Vector2f(-1.0f, 2.0f);
             d.m_CookieSize = -3.0f;
             d.m_BounceIntensity = -1.0f;
         },
         [](const SharedLightData& d) {
             return d.m_Range == 0.0f && d.m_Intensity == 0.0f && d.m_AreaSize.x == 0.0f && d.m_AreaSize.y == 2.0f &&
                    d.m_CookieSize == 0.0f && d.m_BounceIntensity == 0.0f;
         }},
        {"shadow terms",
         [](SharedLightData& d) {
             d.m_Shadows.m_Bias = 11.0f;
             d.m_Shadows.m_NormalBias = -1.0f;
             d.m_Shadows.m_Strength = 2.0f;
             // The range is still the default 10 here, and a near plane of 20 comes down to 10.
             d.m_Shadows.m_NearPlane = 20.0f;
         },
         [](const SharedLightData& d) {
             return d.m_Shadows.m_Bias == 10.0f && d.m_Shadows.m_NormalBias == 0.0f && d.m_Shadows.m_Strength == 1.0f &&
                    d.m_Shadows.m_NearPlane == 10.0f;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so a value changed by an earlier case cannot affect
        // this one.
        m_Light->ResetToDefaults();
        // The record is written directly because the setters may clamp on their own; this way
        // CheckConsistency() has to do the work.
        c.change(m_Light->UnshareLightData());
        m_Light->CheckConsistency();
        EXPECT_TRUE(c.holds(m_Light->GetLightData()));
    }
}

TEST_F(LightTest, AWrongCookieIsDroppedAndOnlyANonSquareSpotCookieIsReported)
{
    // Makes a 2D texture or a cubemap through the same Texture2D interface. The address of the
    // type record tells them apart and picks six faces and the cube dimension for the cubemap.
    auto makeTexture = [](const ClassTypeRecord& type, int width, int height) {
        auto* texture = static_cast<Texture2D*>(
            Object::ProduceObject(type, &type, 0, kMemTexture, kCreateObjectDefault));
        // EXPECT is used because a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns a pointer.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, &type == &Cubemap::s_ClassTypeRecord ? 6 : 1,
                                         1, 0, &type == &Cubemap::s_ClassTypeRecord ? kTexDimCube : kTexDim2D));
        return texture;
    };
    Texture2D* square = makeTexture(Texture2D::s_ClassTypeRecord, 64, 64);
    Texture2D* wide = makeTexture(Texture2D::s_ClassTypeRecord, 128, 64);
    Texture2D* cube = makeTexture(Cubemap::s_ClassTypeRecord, 16, 16);
    struct Case
    {
        int type;
        Texture2D* cookie;
        // A point light keeps a cube and a spot keeps a square 2D texture, while a directional
        // light keeps even the 128 by 64 one.
        bool kept;
        // The message is about shape, not kind: a cube on a spot is dropped silently, and so is a
        // 2D texture on a point light.
        bool reported;
    };
    const Case cases[] = {
        {kLightPoint, square, false, false}, {kLightPoint, cube, true, false}, {kLightSpot, cube, false, false},
        {kLightSpot, wide, false, true},     {kLightSpot, square, true, false}, {kLightDirectional, wide, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cookie " << c.cookie->GetDataWidth());
        // The capture lives for one case, so a message from an earlier case is not counted here.
        LogCapture log("Spotlight cookies must be square");
        SharedLightData& data = m_Light->UnshareLightData();
        data.m_Type = c.type;
        // The cookie is stored as an instance ID, where 0 means none.
        data.m_Cookie = c.cookie->GetInstanceID();
        m_Light->CheckConsistency();
        EXPECT_EQ(m_Light->GetLightData().m_Cookie != 0, c.kept);
        EXPECT_EQ(log.HasMessage("Spotlight cookies must be square (width and height must be equal)"), c.reported);
    }
    // The last case keeps its cookie, so the ID is cleared before the textures are destroyed and
    // the light is not left naming a freed one.
    m_Light->UnshareLightData().m_Cookie = 0;
    for (Texture2D* texture : {square, wide, cube})
        DestroyAndFreeObject(texture);
}

TEST_F(LightTest, TheCookiesBindingDataComesFromItsTextureAndHoldsIdZeroWithout)
{
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                  &Texture2D::s_ClassTypeRecord, 0, kMemTexture,
                                                                  kCreateObjectDefault));
    // Width and height differ so that a swap of the two would show in the sizes and texel sizes
    // below.
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, 1, 0, kTexDim2D));
    SharedLightData& data = m_Light->UnshareLightData();
    // A directional light accepts a texture that is not square; on a spot this 64 by 32 cookie
    // would be dropped.
    data.m_Type = kLightDirectional;
    data.m_Cookie = texture->GetInstanceID();
    // Writing the ID into the record does not touch the binding data; waking the light is what
    // fills it from the texture.
    m_Light->AwakeAfterLoad(kAwakeAfterScriptCreation);
    const TextureReference& cookie = m_Light->GetLightData().cookieData;
    EXPECT_EQ(cookie.textureID, texture->GetTextureID());
    EXPECT_EQ(cookie.dimension, kTexDim2D);
    EXPECT_EQ(cookie.width, 64);
    EXPECT_EQ(cookie.height, 32);
    EXPECT_FLOAT_EQ(cookie.texelSize.x, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(cookie.texelSize.y, 1.0f / 32.0f);

    m_Light->UnshareLightData().m_Cookie = 0;
    // Waking again with ID 0 has to clear the old binding data, and this happens before the
    // texture is destroyed.
    m_Light->AwakeAfterLoad(kAwakeAfterScriptCreation);
    EXPECT_EQ(m_Light->GetLightData().cookieData.textureID, 0);
    DestroyAndFreeObject(texture);
}

TEST_F(LightTest, AChangeWhileRenderWorkHoldsTheRecordLeavesItsSnapshotAlone)
{
    const SharedLightData* snapshot = &m_Light->GetLightData();
    // The extra reference plays the part of render work and raises the count to 2, which forces
    // the next setter to copy.
    const_cast<SharedLightData*>(snapshot)->AddRef();
    m_Light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_NE(&m_Light->GetLightData(), snapshot);
    EXPECT_EQ(snapshot->m_Color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The setter moved the light to a new record and gave up its reference to the old one, so the
    // count went from 2 to 1 and the snapshot lives on for its holder alone.
    EXPECT_EQ(snapshot->refCount.load(), 1);
    EXPECT_EQ(m_Light->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(m_Light->GetLightData().refCount.load(), 1);
    // This drops the last reference to the old record, so the snapshot must not be read after it.
    const_cast<SharedLightData*>(snapshot)->Release();
    // Unshared, the record is written in place.
    const SharedLightData* own = &m_Light->GetLightData();
    // The setter clamps as well as stores, so -1 reads back as 0.
    m_Light->SetIntensity(-1.0f);
    EXPECT_EQ(&m_Light->GetLightData(), own);
    EXPECT_FLOAT_EQ(m_Light->GetIntensity(), 0.0f);
}

TEST_F(LightTest, TheFinalColourTakesTheIntensityInsideOrOutsideTheCurve)
{
    SharedLightData& data = m_Light->UnshareLightData();
    data.m_Color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    data.m_Intensity = 2.0f;
    data.m_UseColorTemperature = true;
    data.m_ColorTemperature = 1500.0f;
    // Without linear intensity the temperature is ignored.
    data.ComputeFinalColor(false);
    // The intensity is applied before the curve: 0.5 * 2 = 1 stays 1, 0.25 * 2 = 0.5 is converted,
    // and blue goes in as 2. Alpha is multiplied too but skips the curve.
    EXPECT_FLOAT_EQ(data.finalColor.r, 1.0f);
    EXPECT_FLOAT_EQ(data.finalColor.g, GammaToLinearSpace(0.5f));
    EXPECT_FLOAT_EQ(data.finalColor.b, GammaToLinearSpace(2.0f));
    EXPECT_FLOAT_EQ(data.finalColor.a, 2.0f);
    data.ComputeFinalColor(true);
    const ColorRGBAf filter = ColorTemperatureToRGB(1500.0f);
    // Here the colour is converted first, then multiplied by the temperature filter and the
    // intensity. Blue starts at 1, which the curve leaves at 1, so only the filter and the
    // intensity remain in it.
    EXPECT_FLOAT_EQ(data.finalColor.r, GammaToLinearSpace(0.5f) * filter.r * 2.0f);
    EXPECT_FLOAT_EQ(data.finalColor.b, filter.b * 2.0f);
    data.m_UseColorTemperature = false;
    data.ComputeFinalColor(true);
    // With the temperature off the filter drops out. Green is about 0.051 * 2 = 0.102, against
    // about 0.214 when the intensity goes in before the curve.
    EXPECT_FLOAT_EQ(data.finalColor.g, GammaToLinearSpace(0.25f) * 2.0f);
}

TEST_F(LightTest, TheDerivedValuesFollowTheSpotAngleAndTheAreaSize)
{
    m_Light->SetSpotAngle(90.0f);
    // Half of 90 degrees is 45, where the cotangent is 1 and the inverse cosine is the root of 2.
    EXPECT_NEAR(m_Light->GetLightData().spotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(m_Light->GetLightData().spotInverseCosine, std::sqrt(2.0f), 1e-5f);
    m_Light->SetType(kLightArea);
    // At intensity 1 this is the root of 199 times 0.5, about 7.05.
    EXPECT_NEAR(m_Light->GetLightData().areaRange, std::sqrt(1.0f / 0.005f - 1.0f) * 0.5f, 1e-4f);
    // Below 0.005 the root has no value: no reach.
    m_Light->SetIntensity(0.001f);
    // 0.001 / 0.005 - 1 is -0.8, whose square root would be NaN, so the range is set to 0 instead.
    EXPECT_FLOAT_EQ(m_Light->GetLightData().areaRange, 0.0f);
}

// A light stored under an older version, with the old bake switch when asked.
class OlderLight : public SerializedFileWritable
{
public:
    // Keeps a reference to the light and a pointer to the switch, not copies. Both must outlive
    // this object, and the light must keep its values until the file has been written.
    OlderLight(Light& light, int16_t version, const bool* actuallyLightmapped)
        : m_Light(light), m_Version(version), m_ActuallyLightmapped(actuallyLightmapped)
    {
    }
    int32_t GetPersistentClassID() const override { return 108; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "Light", nullptr, kNoTransferMetaFlags);
        // The fields are laid out as the current light writes them; just the version number below
        // is replaced. The reader therefore runs its upgrades on a current layout marked as older.
        m_Light.TransferTypeTree(transfer);
        transfer.SetVersion(m_Version);
        Extra(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override
    {
        m_Light.TransferStreamWrite(transfer);
        // The extra field follows the light's own fields in the stream just as it does in the type
        // tree. If the two orders differed, a converting read would take the wrong bytes for it.
        Extra(transfer);
    }

private:
    // One template serves both the type tree and the stream, so the two descriptions of the extra
    // field cannot drift apart.
    template<typename TransferFunction>
    void Extra(TransferFunction& transfer)
    {
        // With no switch given the field is absent altogether, which is not the same as storing
        // false.
        if (m_ActuallyLightmapped == nullptr)
            return;
        bool value = *m_ActuallyLightmapped;
        transfer.Transfer(value, "m_ActuallyLightmapped");
        // The padding after the bool belongs to the layout, so it has to be applied in both
        // transfers.
        transfer.Align();
    }

    Light& m_Light;
    int16_t m_Version;
    const bool* m_ActuallyLightmapped;
};

TEST_F(LightTest, VersionEightReadsAndWritesBackByteIdenticalByEitherRead)
{
    SharedLightData& data = m_Light->UnshareLightData();
    // The values differ from the defaults where those are known, such as spot for point, range 7
    // for 10 and angle 45 for 30. A field skipped by a read would keep its default and change the
    // rewritten bytes.
    data.m_Type = kLightSpot;
    data.m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    data.m_Intensity = 1.5f;
    data.m_Range = 7.0f;
    data.m_SpotAngle = 45.0f;
    data.m_CookieSize = 3.0f;
    data.m_Shadows.m_Type = 2;
    data.m_Shadows.m_Resolution = 1;
    data.m_Shadows.m_Strength = 0.5f;
    data.m_DrawHalo = true;
    data.m_BakingOutput.isBaked = true;
    data.m_BakingOutput.occlusionMaskChannel = 2;
    data.m_RenderMode = kLightRenderModeImportant;
    data.m_CullingMask.m_Bits = 0x5;
    data.m_Lightmapping = kLightmapMixed;
    data.m_AreaSize = Vector2f(2.0f, 3.0f);
    data.m_BounceIntensity = 0.75f;
    data.m_ColorTemperature = 4000.0f;
    data.m_UseColorTemperature = true;
    WritableObject writable(*m_Light);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    // Written from the same unchanged light as the file above, this is the reference that both
    // reads are compared with.
    const dynamic_array<uint8_t> original = WrittenObjectFile(*m_Light);
    // The stream read and the converting read are separate paths through the same stored object,
    // and both have to restore it in full.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        Light* loaded = MakeUnattachedLight();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        const dynamic_array<uint8_t> rewritten = WrittenObjectFile(*loaded);
        // The sizes must match before the comparison, since memcmp reads original.size() bytes
        // from both buffers.
        ASSERT_EQ(rewritten.size(), original.size());
        EXPECT_EQ(std::memcmp(rewritten.data(), original.data(), original.size()), 0);
        EXPECT_EQ(loaded->GetLightData().m_CullingMask.m_Bits, 0x5u);
        EXPECT_FLOAT_EQ(loaded->GetLightData().m_AreaSize.y, 3.0f);
        // This light belongs to no game object, so the fixture's cleanup does not reach it and it
        // is destroyed here.
        DestroyAndFreeObject(loaded);
    }
}

TEST_F(LightTest, OlderVersionsUpgradeIntensityTemperatureCookieSizeAndTheBakeSwitch)
{
    struct Case
    {
        int16_t version;
        ColorSpace colorSpace;
        float intensity;
        // Version 5 intensities are doubled. In linear space the result also goes through the
        // linear to gamma curve: 0.25 becomes 0.5 and then 0.7353569, while 0.5 becomes 1 and
        // stays there. From 1.0 the doubled 2 gives 2^(1/2.2), about 1.37035. Version 6 is left
        // alone.
        float expectedIntensity;
    };
    const Case intensityCases[] = {
        {5, kGammaColorSpace, 0.5f, 1.0f},   {5, kLinearColorSpace, 0.5f, 1.0f},
        {5, kGammaColorSpace, 0.25f, 0.5f},  {5, kLinearColorSpace, 0.25f, 0.7353569f},
        {5, kLinearColorSpace, 1.0f, 1.3703510f}, {6, kLinearColorSpace, 0.25f, 0.25f},
    };
    const ColorSpace before = GetActiveColorSpace();
    for (const Case& c : intensityCases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " space " << c.colorSpace << " " << c.intensity);
        // The upgrade depends on the colour space active during the read, so it has to be set
        // before the file is read back.
        SetActiveColorSpace(c.colorSpace);
        m_Light->UnshareLightData().m_Intensity = c.intensity;
        OlderLight older(*m_Light, c.version, nullptr);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, older);
        StoredObjectFile file(writer);
        Light* loaded = MakeUnattachedLight();
        // The converting read is used because it goes by the stored type tree and version, which
        // is where the upgrades apply.
        ASSERT_TRUE(file.ConvertingRead(1, *loaded));
        EXPECT_NEAR(loaded->GetIntensity(), c.expectedIntensity, 1e-5f);
        DestroyAndFreeObject(loaded);
    }
    SetActiveColorSpace(before);

    SharedLightData& data = m_Light->UnshareLightData();
    // One light supplies all three stored objects, so the differences after reading come from the
    // version numbers and the bake switch alone.
    data.m_ColorTemperature = 3000.0f;
    data.m_UseColorTemperature = true;
    data.m_SpotAngle = 40.0f;
    data.m_CookieSize = 5.0f;
    // These are named variables because OlderLight keeps their addresses until the file is
    // written.
    const bool lightmapped = true;
    const bool notLightmapped = false;
    OlderLight second(*m_Light, 2, &lightmapped);
    OlderLight sixth(*m_Light, 6, &notLightmapped);
    OlderLight seventh(*m_Light, 7, nullptr);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, second);
    writer.AddObject(2, sixth);
    writer.AddObject(3, seventh);
    StoredObjectFile file(writer);

    Light* loaded = MakeUnattachedLight();
    ASSERT_TRUE(file.ConvertingRead(1, *loaded));
    // Version 2 ignores the stored cookie size of 5 and derives it from the spot angle: 2 * 40 =
    // 80.
    EXPECT_FLOAT_EQ(loaded->GetLightData().m_CookieSize, 80.0f);
    // The old switch being true turns into a baked type with the baked flag set.
    EXPECT_EQ(loaded->GetLightData().m_BakingOutput.lightmapBakeMode.lightmapBakeType, kLightmapBaked);
    EXPECT_TRUE(loaded->GetLightData().m_BakingOutput.isBaked);
    EXPECT_EQ(loaded->GetLightData().m_BakingOutput.probeOcclusionLightIndex, -1);
    DestroyAndFreeObject(loaded);

    loaded = MakeUnattachedLight();
    ASSERT_TRUE(file.ConvertingRead(2, *loaded));
    // Version 6 is past the cookie size upgrade, so the stored 5 is kept, but the old bake switch
    // is still read.
    EXPECT_FLOAT_EQ(loaded->GetLightData().m_CookieSize, 5.0f);
    // A false switch gives the same realtime type and mixed mode 2 that a reset light has.
    EXPECT_EQ(loaded->GetLightData().m_BakingOutput.lightmapBakeMode.lightmapBakeType, kLightmapRealtime);
    EXPECT_EQ(loaded->GetLightData().m_BakingOutput.lightmapBakeMode.mixedLightingMode, 2);
    EXPECT_FALSE(loaded->GetLightData().m_BakingOutput.isBaked);
    DestroyAndFreeObject(loaded);

    loaded = MakeUnattachedLight();
    ASSERT_TRUE(file.ConvertingRead(3, *loaded));
    // Version 7 stored 3000 with the temperature switched on; the upgrade discards both and
    // returns to the defaults.
    EXPECT_FLOAT_EQ(loaded->GetLightData().m_ColorTemperature, 6570.0f);
    EXPECT_FALSE(loaded->GetLightData().m_UseColorTemperature);
    DestroyAndFreeObject(loaded);
}
}
