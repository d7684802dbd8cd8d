// The lightmap settings: their stored form and record sizes, the upgrades of
// older data, the lightmap limit, the shift words of removed scenes, the
// copy-on-write block, the decode vectors and the scene mapping's
// renderer index, append and removal.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NullEnlighten.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The second word is the complement of the first, so different values give different hashes and no
// value, not even 0, gives an all-zero one.
Hash128 HashOf(uint64_t value)
{
    return Hash128(value, ~value);
}

// Sets instance IDs only, so the numbers need not belong to existing textures. That is enough for
// storage tests; a test that needs a real texture passes the ID of one from MakeTexture.
LightmapData LightmapOf(int32_t color, int32_t directional = 0, int32_t shadowMask = 0)
{
    LightmapData lightmap;
    lightmap.m_Lightmap.SetInstanceID(color);
    lightmap.m_DirLightmap.SetInstanceID(directional);
    lightmap.m_ShadowMask.SetInstanceID(shadowMask);
    return lightmap;
}

// The object classes are started first because the texture is produced through its class record.
// The caller owns the result and ends its test with DestroyAndFreeObject.
Texture2D* MakeTexture()
{
    StartGameObjectClasses();
    return static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0,
                                                         kMemTexture, kCreateObjectDefault));
}

// Default entries without textures, for tests in which only the number of lightmaps matters.
dynamic_array<LightmapData> Lightmaps(size_t count)
{
    dynamic_array<LightmapData> lightmaps(kMemTest);
    lightmaps.resize_fill(count);
    return lightmaps;
}

// A mapping of two systems in two atlases, three renderers (one listed twice) and one probe set.
void FillMapping(EnlightenSceneMapping& mapping, int32_t firstRenderer)
{
    // With a first renderer of 40 the entries are 40 in system 0, 41 in system 1 and 40 again in
    // system 1. Their offsets in z are 0, 0.25 and 0.5, which tells the two entries of 40 apart.
    dynamic_array<EnlightenRendererInformation> renderers(kMemTest);
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = i == 2 ? firstRenderer : firstRenderer + i;
        renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, float(i) * 0.25f, 0.0f);
        renderer.systemId = i == 0 ? 0 : 1;
        renderers.push_back(renderer);
    }
    dynamic_array<EnlightenSystemInformation> systems(kMemTest);
    for (int s = 0; s < 2; ++s)
    {
        EnlightenSystemInformation system;
        // System 0 covers renderer entry 0 and system 1 covers entries 1 and 2, matching the
        // system IDs given to the renderers above. These are indices into this mapping's own
        // arrays, so appending it behind another one has to move them.
        system.rendererIndex = s == 0 ? 0u : 1u;
        system.rendererSize = s == 0 ? 1u : 2u;
        system.atlasIndex = s;
        // For a first renderer of 40 the two hashes come from 401 and 402; mappings filled from 50
        // or 60 get hashes of their own.
        system.inputSystemHash = HashOf(uint64_t(firstRenderer * 10 + s + 1));
        systems.push_back(system);
    }
    dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTest);
    for (int a = 0; a < 2; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.firstSystemId = a;
        atlases.push_back(atlas);
    }
    dynamic_array<Hash128> probesets(kMemTest);
    probesets.push_back(HashOf(uint64_t(firstRenderer)));
    dynamic_array<EnlightenTerrainChunksInformation> chunks(kMemTest);
    mapping.SetEntries(renderers, systems, probesets, atlases, chunks);
}

// Settings data under an older version: the lightmaps mode and the named old fields.
class OlderLightmapSettings : public SerializedFileWritable
{
public:
    OlderLightmapSettings(int16_t version, int32_t lightmapsMode) : m_Version(version), m_LightmapsMode(lightmapsMode) {}
    int32_t GetPersistentClassID() const override { return 157; }
    // The version goes into the type tree and not into the object's bytes. The tree and the bytes
    // both go through Fields, so the same conditions choose the fields in each and the tree always
    // describes what was written.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "LightmapSettings", nullptr, kNoTransferMetaFlags);
        transfer.SetVersion(m_Version);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

    // Each flag decides whether its field exists in the file at all. An absent field and a stored
    // zero are different inputs to an upgrade, so the value alone would not do.
    bool hasShadowMaskMode = false;
    int32_t shadowMaskMode = 0;
    bool hasUseShadowMask = false;
    bool useShadowMask = false;

private:
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        // Written whatever the version is, so even a file marked as version 1 or 3 carries a
        // lightmaps mode.
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        if (hasShadowMaskMode)
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        if (hasUseShadowMask)
            transfer.Transfer(useShadowMask, "m_UseShadowMask", kAlignBytesFlag);
    }
    int16_t m_Version;
    int32_t m_LightmapsMode;
};

// A version-1 GI settings record with or without "m_DynamicEnv".
struct OldGISettings
{
    // The mode defaults to 1, so a 0 after the upgrade shows that the stored mode was replaced and
    // not just carried over.
    bool hasDynamicEnvironment = false;
    bool dynamicEnvironment = true;
    uint32_t mode = 1;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Transfers without a SetVersion member skip the call at compile time, which lets one
        // template serve them as well.
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(mode, "m_EnvironmentLightingMode");
        if (hasDynamicEnvironment)
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv", kAlignBytesFlag);
    }
};

// A version-1 lightmap record with its old indirect lightmap.
struct OldLightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        // The upgrade carries this reference over to m_DirLightmap, although the stored name is
        // another one.
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};
}  // namespace

// Writes one object, reads it back by the stream read and by the converting read, and writes each
// copy again. Comparing whole files also catches a field that no single expectation below names.
TEST(LightmapSettingsTest, TheStoredFormReadsAndWritesBackByteIdenticalByEitherRead)
{
    LightmapSettings settings;
    dynamic_array<LightmapData> lightmaps(kMemTest);
    lightmaps.push_back(LightmapOf(11, 12, 13));
    lightmaps.push_back(LightmapOf(21));
    settings.SetLightmaps(lightmaps);
    settings.SetLightmapsMode(kNonDirectionalLightmapsMode);
    GISettings gi;
    gi.m_AlbedoBoost = 2.5f;
    gi.m_EnableRealtimeLightmaps = false;
    settings.SetGISettings(gi);
    FillMapping(settings.GetEnlightenSceneMapping(), 40);
    const dynamic_array<uint8_t> original = WrittenObjectFile(settings);
    WritableObject writable(settings);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        LightmapSettings loaded;
        ASSERT_TRUE(converting ? file.ConvertingRead(1, loaded) : file.StreamRead(1, loaded));
        const dynamic_array<uint8_t> rewritten = WrittenObjectFile(loaded);
        // Has to stop the test on a mismatch, since the memcmp below reads original.size() bytes
        // from both buffers.
        ASSERT_EQ(rewritten.size(), original.size());
        EXPECT_EQ(std::memcmp(rewritten.data(), original.data(), original.size()), 0);
        ASSERT_EQ(loaded.GetLightmaps().size(), 2u);
        EXPECT_EQ(loaded.GetLightmaps()[0].m_ShadowMask.GetInstanceID(), 13);
        EXPECT_EQ(loaded.GetLightmapsMode(), kNonDirectionalLightmapsMode);
        EXPECT_FLOAT_EQ(loaded.GetGISettings().m_AlbedoBoost, 2.5f);
        EXPECT_FALSE(loaded.GetGISettings().m_EnableRealtimeLightmaps);
        const EnlightenSceneMapping& mapping = loaded.GetEnlightenSceneMapping();
        EXPECT_EQ(mapping.GetSystems().size(), 2u);
        // The lookup by renderer goes through an index that equal bytes say nothing about, so it
        // is checked on its own. Renderer 41 is the second entry, in system 1.
        ASSERT_NE(mapping.FindRenderer(41), nullptr) << "the renderer index is rebuilt after a read";
        EXPECT_EQ(mapping.FindRenderer(41)->systemId, 1);
    }
}

// A stream read takes fields by position, so a record that grows or shrinks would shift everything
// stored after it. The 36 bytes of a lightmap are its three texture references of 12 bytes each.
TEST(LightmapSettingsTest, EachRecordHasItsStreamSize)
{
    LightmapData lightmap;
    EnlightenRendererInformation renderer;
    EnlightenSystemInformation system;
    EnlightenSystemAtlasInformation atlas;
    EnlightenTerrainChunksInformation chunks;
    EXPECT_EQ(StoreRecord(lightmap, "LightmapData").bytes.size(), 36u);
    EXPECT_EQ(StoreRecord(renderer, "EnlightenRendererInformation").bytes.size(), 48u);
    EXPECT_EQ(StoreRecord(system, "EnlightenSystemInformation").bytes.size(), 52u);
    EXPECT_EQ(StoreRecord(atlas, "EnlightenSystemAtlasInformation").bytes.size(), 24u);
    EXPECT_EQ(StoreRecord(chunks, "EnlightenTerrainChunksInformation").bytes.size(), 12u);
}

// Mode 1 survives storing and reading only when baked lightmaps are enabled; otherwise it comes
// back as 0. The mode is checked after the round trip, on a separate settings object.
TEST(LightmapSettingsTest, BakedEnvironmentLightingWithoutBakedLightmapsIsStoredAsRealtime)
{
    struct Case
    {
        bool bakedLightmaps;
        uint32_t stored;
    };
    for (const Case& c : {Case{false, 0u}, Case{true, 1u}})
    {
        GISettings settings;
        settings.m_EnvironmentLightingMode = 1;
        settings.m_EnableBakedLightmaps = c.bakedLightmaps;
        GISettings read;
        StreamReadRecord(StoreRecord(settings, "GISettings"), read);
        EXPECT_EQ(read.m_EnvironmentLightingMode, c.stored) << "baked lightmaps " << c.bakedLightmaps;
    }
}

// An old record that stored false for "m_DynamicEnv" becomes mode 1; one that stored true, or has
// no such field, becomes mode 0. The stored mode is 1 in all three cases and decides nothing.
TEST(LightmapSettingsTest, OlderRecordsUpgradeTheirEnvironmentModeAndIndirectLightmap)
{
    struct Case
    {
        bool hasDynamicEnvironment;
        bool dynamicEnvironment;
        uint32_t mode;
    };
    for (const Case& c : {Case{false, true, 0u}, Case{true, false, 1u}, Case{true, true, 0u}})
    {
        OldGISettings old;
        old.hasDynamicEnvironment = c.hasDynamicEnvironment;
        old.dynamicEnvironment = c.dynamicEnvironment;
        GISettings read;
        ConvertingReadRecord(StoreRecord(old, "GISettings"), read, "GISettings");
        EXPECT_EQ(read.m_EnvironmentLightingMode, c.mode) << c.hasDynamicEnvironment << " " << c.dynamicEnvironment;
    }
    OldLightmapData old;
    old.m_IndirectLightmap.SetInstanceID(77);
    LightmapData read;
    ConvertingReadRecord(StoreRecord(old, "LightmapData"), read, "LightmapData");
    EXPECT_EQ(read.m_DirLightmap.GetInstanceID(), 77);
}

// Each row writes a file marked with an old version and gives the values expected after loading.
// The rows for versions 3 and 1 store a lightmaps mode of 0 and still expect 1, so the upgrade
// does not trust the field at those versions.
TEST(LightmapSettingsTest, OlderSettingsUpgradeTheirLightmapsModeShadowMaskAndBakeMode)
{
    struct Case
    {
        int16_t version;
        int32_t storedMode;
        bool hasShadowMaskMode;
        int32_t shadowMaskMode;
        bool hasUseShadowMask;
        bool useShadowMask;
        int32_t mode;
        bool shadowMask;
        bool realtimeLightmaps;
    };
    // Both the first and the second row lack a shadow mask field, yet only version 11 ends with
    // the shadow mask on: there the default stays, while version 9 turns it off. In the third row
    // a stored mode of 2 turns it on.
    const Case cases[] = {
        {11, 0, false, 0, false, false, 0, true, true},  // the current version keeps the stored values
        {9, 0, false, 0, false, false, 0, false, true},  // no "m_ShadowMaskMode": no shadow mask
        {9, 0, true, 2, false, false, 0, true, true},
        {10, 0, false, 0, true, false, 0, false, true},  // the old bool
        {8, 2, false, 0, false, false, 1, false, true},  // a mode past 1 becomes 1
        {3, 0, false, 0, false, false, 1, false, true},  // no lightmaps mode yet
        {1, 0, false, 0, false, false, 1, false, false}, // the old bake mode: realtime off
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        OlderLightmapSettings older(c.version, c.storedMode);
        older.hasShadowMaskMode = c.hasShadowMaskMode;
        older.shadowMaskMode = c.shadowMaskMode;
        older.hasUseShadowMask = c.hasUseShadowMask;
        older.useShadowMask = c.useShadowMask;
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, older);
        StoredObjectFile file(writer);
        LightmapSettings loaded;
        // Only the converting read is used, because it matches the stored type tree, with its
        // version and field names, against the current form.
        ASSERT_TRUE(file.ConvertingRead(1, loaded));
        EXPECT_EQ(loaded.GetLightmapsMode(), c.mode);
        EXPECT_EQ(loaded.GetUseShadowmask(), c.shadowMask);
        EXPECT_EQ(loaded.GetGISettings().m_EnableRealtimeLightmaps, c.realtimeLightmaps);
        // Holds for every row: even the version 1 upgrade, which turns realtime lightmaps off,
        // leaves baked ones on.
        EXPECT_TRUE(loaded.GetGISettings().m_EnableBakedLightmaps);
    }
}

// The limit is inclusive: 65532 + 1 = 65533 is accepted without a message and one more is refused.
// The refusal must leave the scene ranges alone too, or scene 3 would own lightmaps that were
// never added.
TEST(LightmapSettingsTest, AppendingPastTheLimitIsRefusedWithTheErrorAndChangesNothing)
{
    LightmapSettings settings;
    settings.AppendLightmaps(1, Lightmaps(65532));
    {
        // This capture ends with the block, before the second one starts, so each sees the
        // messages of its own append only.
        LogCapture log("lightmaps limit");
        settings.AppendLightmaps(2, Lightmaps(1));
        EXPECT_TRUE(log.GetEntries().empty()) << "65533 lightmaps are allowed";
    }
    EXPECT_EQ(settings.GetLightmaps().size(), 65533u);
    LogCapture log("lightmaps limit");
    settings.AppendLightmaps(3, Lightmaps(1));
    EXPECT_TRUE(log.HasMessage("Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(settings.GetLightmaps().size(), 65533u);
    EXPECT_EQ(settings.GetLightmapSceneRanges().size(), 2u);
}

// The scenes hold lightmaps 0 to 1, 2 to 4 and 5. The result packs two numbers: the upper 32 bits
// are the signed shift and the lower 32 the first old index it applies to. Users of lightmap
// indices need both to follow a removal.
TEST(LightmapSettingsTest, RemovingASceneGivesTheShiftOfTheLightmapsAfterIt)
{
    LightmapSettings settings;
    settings.AppendLightmaps(10, Lightmaps(2));
    settings.AppendLightmaps(20, Lightmaps(3));
    settings.AppendLightmaps(30, Lightmaps(1));
    EXPECT_EQ(settings.RemoveSceneLightmaps(99), kNoLightmapShift) << "a scene without a range";
    const uint64_t middle = settings.RemoveSceneLightmaps(20);
    // The shifted word is unsigned, so the cast to a signed 32-bit value is what turns it back
    // into -3.
    EXPECT_EQ(int32_t(middle >> 32), -3);
    EXPECT_EQ(uint32_t(middle), 5u) << "indices from 2 + 3 upward move down by 3";
    EXPECT_EQ(settings.GetLightmaps().size(), 3u);
    ASSERT_EQ(settings.GetLightmapSceneRanges().size(), 2u);
    // Scene 30 started at 5 and now starts at 5 - 3 = 2.
    EXPECT_EQ(settings.GetLightmapSceneRanges()[1].first, 2);
    EXPECT_EQ(settings.RemoveSceneLightmaps(30), kNoLightmapShift) << "the last scene's removal moves nothing";
}

namespace
{
// Counts the scenes whose systems the realtime GI runtime is told to drop.
class SceneSystemsCounter : public NullEnlighten
{
public:
    // Records the handle of each call, so the test can check which scene was reported and that it
    // was reported just once.
    void UpdateSceneSystems(int32_t sceneHandle, bool, const char*) override { updated.push_back(sceneHandle); }
    std::vector<int32_t> updated;
};
}  // namespace

// Only a scene that brought systems to the mapping has them taken out of the solver when it unloads.
TEST(LightmapSettingsTest, UnloadingASceneUpdatesTheSolversSystemsOnlyWhenTheMappingHasItsRange)
{
    SceneSystemsCounter gi;
    IEnlighten* previous = GetIEnlighten();
    // The interface pointer is global and the counter lives on this test's stack, so the previous
    // one has to be put back before the test returns.
    SetIEnlighten(&gi);
    LightmapSettings settings;
    FillMapping(settings.GetEnlightenSceneMapping(), 40);
    // Gives everything in the mapping to scene 7; without a range its unload would be ignored like
    // that of scene 99.
    settings.GetEnlightenSceneMapping().SetSingleSceneRange(7);
    settings.OnSceneUnloaded(99);
    EXPECT_TRUE(gi.updated.empty()) << "a scene without a range";
    settings.OnSceneUnloaded(7);
    EXPECT_EQ(gi.updated, std::vector<int32_t>{7});
    SetIEnlighten(previous);
}

// The settings share their data by reference count. A holder keeps reading the block it acquired,
// while a change made during that time goes to a new block; without this, a holder's texture IDs
// would change under it.
TEST(LightmapSettingsTest, AHolderOfTheSharedBlockKeepsItsTextureIDsWhileTheSettingsChange)
{
    LightmapSettings settings;
    dynamic_array<LightmapData> lightmaps(kMemTest);
    Texture2D* texture = MakeTexture();
    // The same texture serves as colour and shadow mask, so hasShadowMask rests on a texture that
    // really exists.
    lightmaps.push_back(LightmapOf(texture->GetInstanceID(), 0, texture->GetInstanceID()));
    settings.SetLightmaps(lightmaps);
    LightmapSettingsSharedData* held = settings.AcquireSharedData();
    ASSERT_EQ(held->bakedTextureIDs.size(), 1u);
    // The block stores the texture's own texture ID and not the instance ID by which the lightmap
    // refers to it.
    EXPECT_EQ(held->bakedTextureIDs[0].colorTexture, int32_t(texture->GetTextureID()));
    EXPECT_TRUE(held->hasShadowMask);
    settings.SetLightmaps(Lightmaps(3));
    LightmapSettingsSharedData* current = settings.AcquireSharedData();
    EXPECT_NE(current, held) << "a change makes a block of the settings' own";
    EXPECT_EQ(held->bakedTextureIDs.size(), 1u);
    EXPECT_EQ(current->bakedTextureIDs.size(), 3u);
    EXPECT_FALSE(current->hasShadowMask) << "no shadow mask resolves";
    // The count was two while the settings shared the block. After the change the settings have
    // let go of it, leaving the reference acquired here.
    EXPECT_EQ(held->GetRefCount(), 1) << "only the holder keeps the old block";
    // Every AcquireSharedData needs one Release; the two pointers are different blocks, so each is
    // released once.
    held->Release();
    current->Release();
    DestroyAndFreeObject(texture);
}

// One texture is changed in place from row to row while the lightmaps stay set, so the decode
// vector has to follow the texture's current state and the active colour space at each call.
TEST(LightmapSettingsTest, TheDecodeVectorFollowsTheFirstLightmapsEncodingAndColourSpace)
{
    struct Case
    {
        int encoding;
        bool sRGB;
        ColorSpace space;
        Vector4f decode;
    };
    // In linear space the sRGB rows for encodings 9 and 7 expect powers: 34.493244 is 5 to the 2.2
    // and 4.5947938 is 2 to the 2.2. Encoding 4 keeps a plain 2 there and is the only row with -1
    // in z.
    const Case cases[] = {
        {2, false, kLinearColorSpace, Vector4f(5, 1, 0, 1)},   {9, true, kLinearColorSpace, Vector4f(34.493244f, 2.2f, 0, 1)},
        {5, true, kGammaColorSpace, Vector4f(5, 1, 0, 1)},     {1, false, kLinearColorSpace, Vector4f(2, 1, 0, 0)},
        {7, true, kLinearColorSpace, Vector4f(4.5947938f, 1, 0, 0)}, {4, true, kLinearColorSpace, Vector4f(2, 1, -1, 0)},
        {0, true, kLinearColorSpace, Vector4f(1, 1, 0, 0)},
    };
    // The active colour space is global, so it is saved here and restored after the loop for the
    // tests that follow.
    const ColorSpace before = GetActiveColorSpace();
    Texture2D* texture = MakeTexture();
    LightmapSettings settings;
    const Vector4f none = settings.GetLightmapDecodeValues();
    EXPECT_EQ(none.x, 1.0f);
    EXPECT_EQ(none.z, 0.0f) << "no lightmaps";
    dynamic_array<LightmapData> lightmaps(kMemTest);
    lightmaps.push_back(LightmapOf(texture->GetInstanceID()));
    settings.SetLightmaps(lightmaps);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << " sRGB " << c.sRGB << " space " << c.space);
        SetActiveColorSpace(c.space);
        texture->SetUsageMode(c.encoding);
        texture->SetStoredColorSpaceNoApply(c.sRGB ? 1 : 0);
        const Vector4f decode = settings.GetLightmapDecodeValues();
        EXPECT_FLOAT_EQ(decode.x, c.decode.x);
        EXPECT_FLOAT_EQ(decode.y, c.decode.y);
        EXPECT_FLOAT_EQ(decode.z, c.decode.z);
        EXPECT_FLOAT_EQ(decode.w, c.decode.w);
    }
    SetActiveColorSpace(before);
    DestroyAndFreeObject(texture);
}

// Renderer 40 is entry 0 and entry 2. The lookup must settle on the earlier one, and the address
// check tells them apart where the renderer ID could not.
TEST(EnlightenSceneMappingTest, ADuplicateRendererResolvesToItsFirstEntry)
{
    EnlightenSceneMapping mapping;
    FillMapping(mapping, 40);
    const EnlightenRendererInformation* first = mapping.FindRenderer(40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &mapping.GetRenderers()[0]);
    EXPECT_EQ(mapping.FindRenderer(39), nullptr);
    Vector4f scaleOffset;
    ASSERT_TRUE(mapping.GetDynamicLightmapST(41, scaleOffset));
    // Renderer 41 is entry 1, whose offset is 1 * 0.25.
    EXPECT_FLOAT_EQ(scaleOffset.z, 0.25f);
    // The value 402 is 40 * 10 + 1 + 1, the input hash of system 1. That system names atlas 1,
    // whose first system is 1.
    ASSERT_NE(mapping.FindSystemAtlas(HashOf(402)), nullptr);
    EXPECT_EQ(mapping.FindSystemAtlas(HashOf(402))->firstSystemId, 1);
}

// Each mapping brings three renderers, two systems, two atlases and one probe set, with indices
// that start at 0. Appending adds the number of entries already there, and removing a scene
// subtracts its counts from the scenes behind it.
TEST(EnlightenSceneMappingTest, AppendedScenesMoveTheirIndicesAndRemovalMovesLaterOnesBack)
{
    EnlightenSceneMapping mapping;
    FillMapping(mapping, 40);
    // Assigns the entries already present to scene 1, so that all three scenes have a range.
    mapping.SetSingleSceneRange(1);
    EnlightenSceneMapping second, third;
    FillMapping(second, 50);
    FillMapping(third, 60);
    mapping.Append(2, second);
    mapping.Append(3, third);
    ASSERT_EQ(mapping.GetSystems().size(), 6u);
    // Scene 2 follows two systems, two atlases and three renderers. Its second system is therefore
    // 1 + 2 = 3, with renderer index 1 + 3 = 4 and atlas 1 + 2 = 3.
    EXPECT_EQ(mapping.FindRenderer(51)->systemId, 3);
    EXPECT_EQ(mapping.GetSystems()[3].rendererIndex, 4u);
    EXPECT_EQ(mapping.GetSystems()[3].atlasIndex, 3);
    EXPECT_EQ(mapping.GetSystemAtlases()[3].firstSystemId, 3);

    const uint64_t shift = mapping.RemoveScene(2);
    EXPECT_EQ(int32_t(shift >> 32), -2);
    EXPECT_EQ(uint32_t(shift), 4u) << "atlas indices from 4 upward move down by 2";
    EXPECT_EQ(mapping.FindRenderer(51), nullptr);
    ASSERT_NE(mapping.FindRenderer(61), nullptr);
    // Renderer 61 was in system 1 + 4 = 5 and moves down by the two systems of scene 2. The
    // system's renderer index likewise goes from 1 + 6 = 7 to 4, and its atlas index from 5 to 3.
    EXPECT_EQ(mapping.FindRenderer(61)->systemId, 3);
    EXPECT_EQ(mapping.GetSystems()[3].rendererIndex, 4u);
    EXPECT_EQ(mapping.GetSystems()[3].atlasIndex, 3);
    EXPECT_EQ(mapping.GetProbesets().size(), 2u);
    ASSERT_NE(mapping.FindSceneRange(3), nullptr);
    // Scene 3 started at 4 before the removal. Now only the two systems, two atlases and one probe
    // set of scene 1 lie ahead of it, which agrees with 2 and 1.
    EXPECT_EQ(mapping.FindSceneRange(3)->first, 2);
    EXPECT_EQ(mapping.FindSceneRange(3)->secondFirst, 1);
    EXPECT_EQ(mapping.RemoveScene(3), kNoLightmapShift) << "no atlas follows the last scene's";
    // The call before removed the scene and still gave no shift, so this return value alone does
    // not tell whether a scene was found.
    EXPECT_EQ(mapping.RemoveScene(3), kNoLightmapShift) << "a scene without a range";
}
