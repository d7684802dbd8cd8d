// The render settings: the stored form of version 8 and the upgrades of
// older data, the consistency repairs, the ambient probe and the default spot
// cookie; the sky's sphere; the GI hash of a material.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GI/GIInputHashes.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GI/SkyboxDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"

namespace
{
// The settings under an older version, with the old single ambient colour.
class OlderRenderSettings : public SerializedFileWritable
{
public:
    OlderRenderSettings(RenderSettings& settings, int16_t version, const ColorRGBAf& ambient)
        : m_Settings(settings), m_Version(version), m_Ambient(ambient)
    {
    }
    int32_t GetPersistentClassID() const override { return 104; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "RenderSettings", nullptr, kNoTransferMetaFlags);
        m_Settings.TransferTypeTree(transfer);
        transfer.SetVersion(m_Version);
        transfer.Transfer(m_Ambient, "m_AmbientLight");
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override
    {
        m_Settings.TransferStreamWrite(transfer);
        transfer.Transfer(m_Ambient, "m_AmbientLight");
    }

private:
    RenderSettings& m_Settings;
    int16_t m_Version;
    ColorRGBAf m_Ambient;
};

TEST(RenderSettingsTest, VersionEightReadsAndWritesBackByteIdenticalByEitherRead)
{
    RenderSettings settings;
    settings.SetFogEnabled(true);
    settings.SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    settings.SetFogDensity(0.25f);
    settings.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.6f, 0.7f, 1.0f));
    const dynamic_array<uint8_t> original = WrittenObjectFile(settings);
    WritableObject writable(settings);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        RenderSettings loaded;
        ASSERT_TRUE(converting ? file.ConvertingRead(1, loaded) : file.StreamRead(1, loaded));
        const dynamic_array<uint8_t> rewritten = WrittenObjectFile(loaded);
        ASSERT_EQ(rewritten.size(), original.size());
        EXPECT_EQ(std::memcmp(rewritten.data(), original.data(), original.size()), 0);
        EXPECT_TRUE(loaded.GetUseFog());
        EXPECT_FLOAT_EQ(loaded.GetFogDensity(), 0.25f);
        EXPECT_FLOAT_EQ(loaded.GetAmbientSkyColor().g, 0.6f);
    }
}

TEST(RenderSettingsTest, VersionOneDataWithOnlyTheOldAmbientColourLoadsAsAFlatAmbient)
{
    const ColorSpace before = GetActiveColorSpace();
    SetActiveColorSpace(kGammaColorSpace);
    RenderSettings stored;
    // An old intensity of 0.5 scales the colours (version 6 and older).
    OlderRenderSettings older(stored, 1, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, older);
    StoredObjectFile file(writer);
    RenderSettings loaded;
    ASSERT_TRUE(file.ConvertingRead(1, loaded));
    EXPECT_EQ(loaded.GetAmbientMode(), kAmbientFlat);
    for (const ColorRGBAf* color : {&loaded.GetAmbientSkyColor(), &loaded.GetAmbientEquatorColor(),
                                    &loaded.GetAmbientGroundColor()})
    {
        EXPECT_FLOAT_EQ(color->r, 0.2f);
        EXPECT_FLOAT_EQ(color->a, 1.0f);
    }
    SetActiveColorSpace(before);
}

TEST(RenderSettingsTest, TheConsistencyCheckRepairsResolutionBouncesFogEndAndDensity)
{
    struct Case
    {
        int resolution, expectedResolution;
        int bounces, expectedBounces;
    };
    const Case cases[] = {{100, 128, 0, 1}, {96, 128, 9, 5}, {90, 64, 3, 3}, {5000, 2048, 1, 1}, {3, 16, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        RenderSettings settings;
        settings.SetDefaultReflectionResolution(c.resolution);
        settings.SetReflectionBounces(c.bounces);
        settings.CheckConsistency();
        EXPECT_EQ(settings.GetDefaultReflectionResolution(), c.expectedResolution);
        EXPECT_EQ(settings.GetReflectionBounces(), c.expectedBounces);
    }
    RenderSettings settings;
    settings.SetFogDensity(2.0f);
    settings.SetLinearFogRange(5.0f, 5.0f);
    settings.CheckConsistency();
    EXPECT_FLOAT_EQ(settings.GetFogDensity(), 1.0f);
    EXPECT_FLOAT_EQ(settings.GetLinearFogEnd(), 5.01f);
}

TEST(RenderSettingsTest, TheProbeInUseFollowsTheAmbientMode)
{
    RenderSettings settings;
    // Skybox mode without a skybox material: the flat sky colour.
    settings.SetAmbientSkyColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    const SphericalHarmonicsL2& probe = settings.GetAmbientProbeInUse();
    EXPECT_FLOAT_EQ(probe.coefficients[0], 1.0f);
    for (int i = 1; i < 27; ++i)
        EXPECT_FLOAT_EQ(probe.coefficients[i], 0.0f) << i;
}

// The built-in cookie is taken while the stored one is not in memory, and
// applying never asks the persistent manager for it: on the main thread that
// would wait for whatever file a loading thread is reading.
TEST(RenderSettingsTest, ApplyingTakesTheBuiltinSpotCookieWithoutReadingItFromDisk)
{
    CreatePersistentManager();
    BuiltinResourceManager& builtins = *GetBuiltinResourceManager();
    const int32_t cookie = builtins.RegisterResource(7, "Soft.psd", &Texture2D::s_ClassTypeRecord);
    ASSERT_NE(cookie, 0);
    {
        FakePersistentManager disk;
        RenderSettings settings;
        settings.ApplySettings();
        settings.ApplySettings();
        EXPECT_TRUE(disk.readRequests.empty()) << "the cookie, not loaded, is not read";
        // The spot lights' own lookup may load it: it names the built-in cookie.
        EXPECT_EQ(settings.GetDefaultSpotCookie(), nullptr);
        EXPECT_EQ(disk.readRequests, std::vector<int>{cookie});
    }
    builtins.UnloadAllResources();
    DestroyPersistentManager();
}

TEST(SkyboxSphereTest, TheRefinedSphereIsWholeTrianglesOfUnitPositions)
{
    std::vector<Vector3f> vertices;
    BuildSkyboxSphere([](const Vector3f& v, void* user) { static_cast<std::vector<Vector3f>*>(user)->push_back(v); },
                      &vertices);
    ASSERT_EQ(vertices.size() % 3, 0u);
    // 512 triangles before the horizon's refinement, which only adds triangles.
    EXPECT_GT(vertices.size(), 512u * 3u);
    for (const Vector3f& v : vertices)
        EXPECT_NEAR(Magnitude(v), 1.0f, 1e-5f);
}
}  // namespace

// The material hash sees what realtime GI reads of a material, in any order of its properties.
TEST(MaterialGIHashTest, PropertiesInAnyOrderHashAlikeAndEachChangeOfValueOrKeywordShows)
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    const auto produce = [] {
        return static_cast<Material*>(Object::ProduceObject(Material::s_ClassTypeRecord, &Material::s_ClassTypeRecord, 0,
                                                            kMemBaseObject, kCreateObjectDefault));
    };
    const int colour = FastPropertyName::GetID("_Color");
    const int gloss = FastPropertyName::GetID("_Glossiness");
    const int cutoff = FastPropertyName::GetID("_Cutoff");
    Material* first = produce();
    first->GetSavedProperties().m_Colors[colour] = ColorRGBAf(1, 0, 0, 1);
    first->GetSavedProperties().m_Floats[gloss] = 0.25f;
    first->GetSavedProperties().m_Floats[cutoff] = 0.5f;
    // The same values under other ids: the entries sort by their hashes, not by the properties.
    Material* second = produce();
    second->GetSavedProperties().m_Floats[FastPropertyName::GetID("_Metallic")] = 0.5f;
    second->GetSavedProperties().m_Floats[FastPropertyName::GetID("_Bumpiness")] = 0.25f;
    second->GetSavedProperties().m_Colors[FastPropertyName::GetID("_TintColor")] = ColorRGBAf(1, 0, 0, 1);
    EXPECT_TRUE(ComputeMaterialGIHash(first).IsValid());
    EXPECT_EQ(ComputeMaterialGIHash(first), ComputeMaterialGIHash(second));
    EXPECT_EQ(ComputeMaterialGIHash(nullptr), Hash128());

    const Hash128 before = ComputeMaterialGIHash(second);
    second->GetSavedProperties().m_Colors.begin()->second = ColorRGBAf(0, 1, 0, 1);
    const Hash128 recoloured = ComputeMaterialGIHash(second);
    EXPECT_NE(recoloured, before);
    second->EnableKeyword("_EMISSION");
    EXPECT_NE(ComputeMaterialGIHash(second), recoloured);
    DestroyAndFreeObject(first);
    DestroyAndFreeObject(second);
}
