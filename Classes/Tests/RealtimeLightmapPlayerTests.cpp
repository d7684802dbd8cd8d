// Realtime GI in the running player, drawn on llvmpipe: the data builder
// precomputes a box room's GI data files (patches and form factors by ray
// casting), the player loads them with the scene, registers the room's
// solver system, draws its albedo with the meta pass, solves on the GI
// threads and samples the realtime lightmap it uploads: the floor beside a
// red wall turns redder than the floor beside the white wall opposite. A
// scene whose GI data file is missing says which and draws without
// indirect light.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Tests/RealtimeGIRoom.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GITextureInspector.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/GIDebugViews.h"
#include "Platform/GISolver/RadiositySystem.h"
#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/GI/GIInputHashes.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Utilities/HexString.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

TEST(RealtimeGIThroughTheDevice, TheFloorBesideARedWallTurnsRedderThanBesideTheWhiteWallOpposite)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    EXPECT_EQ(GIDataFiles(game.DataFolder()).size(), 6u) << "iws, vis, rsc, caw, rgb and ecm";
    LogCapture log;
    ASSERT_TRUE(game.Start());
    EXPECT_FALSE(log.HasMessage("is missing.")) << "the room's output is there once its system joined the solver";
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->GetEnlightenSceneMapping().GetSystems().size(), 1u);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_NE(gi, nullptr);
    EXPECT_EQ(gi->GetRegisteredSystems().Size(), 1u);
    game.RunFrames(40);
    EXPECT_GT(gi->GetAtlasUploadCount(), 0);
    EXPECT_GT(gi->GetAlbedoUpdateCount(), 0);
    const RoomFrame frame = CaptureRoomFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    // Both points get the same direct light; only the bounce off the red wall makes one red.
    const float nearRed = frame.RedOverGreen(-1.5f, 0.0f);
    const float nearWhite = frame.RedOverGreen(1.5f, 0.0f);
    EXPECT_GT(nearRed, nearWhite + 20.0f) << "near the red wall " << nearRed << ", near the white wall " << nearWhite;
    // Indirect light also reaches the floor's corners the lamp lights least.
    const uint8_t* corner = frame.At(1.7f, 1.7f);
    EXPECT_GT(corner[1], 0);
    game.Stop();
}

namespace
{
// The solver's system of the room, once the passes queued so far have run.
const gisolver::RadiositySystem* RoomSystem()
{
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    gi->GetUpdateManager()->Flush();
    const Hash128 guid = GetLightmapSettings()->GetEnlightenSceneMapping().GetSystems()[0].inputSystemHash;
    return gi->GetUpdateManager()->FindSystem(guid);
}

float Brightest(const std::vector<gisolver::Rgb>& light)
{
    float brightest = 0.0f;
    for (const gisolver::Rgb& patch : light)
        brightest = std::max({brightest, patch.r, patch.g, patch.b});
    return brightest;
}
}  // namespace

// The closed room's walls and ceiling shut out a lamp above it and the sky round it: no patch inside takes
// direct or bounced light; the same lamp inside lights the floor.
TEST(RealtimeGIThroughTheDevice, AClosedRoomTakesNoLightFromALampAboveItsCeiling)
{
    struct Case
    {
        float lampHeight;
        RoomSky sky;
        bool lit;
    };
    for (const Case& c : {Case{5.0f, RoomSky::kBlack, false}, Case{5.0f, RoomSky::kSkybox, false},
                          Case{2.0f, RoomSky::kBlack, true}})
    {
        SCOPED_TRACE(testing::Message() << "lamp at " << c.lampHeight << (c.sky == RoomSky::kSkybox ? ", skybox" : ""));
        GameTestScene game;
        ASSERT_TRUE(game.Build(RedWallRoom(false, c.sky, RoomLayout{true, c.lampHeight})));
        ASSERT_TRUE(game.Start());
        game.RunFrames(30);
        const gisolver::RadiositySystem* room = RoomSystem();
        ASSERT_NE(room, nullptr);
        const std::vector<gisolver::Rgb>& direct = room->DirectLight();
        if (c.lit)
        {
            EXPECT_GT(Brightest(direct), 0.05f);
            EXPECT_GT(Brightest(room->GetIrradiance()), 0.01f);
        }
        else
        {
            EXPECT_EQ(Brightest(direct), 0.0f);
            EXPECT_EQ(Brightest(room->GetIrradiance()), 0.0f);
        }
        game.Stop();
    }
}

namespace
{
// A floor and a ceiling 2 apart in realtime lightmap 0 and, when wall is set, a plate between them in
// realtime lightmap 1, a system of its own; no lights.
std::string FloorAndCeiling(bool wall)
{
    SceneDocument scene;
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3,
                        "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const std::string white = MaterialReference(scene, shader, "White", 0.8f, 0.8f, 0.8f);
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    scene.AddObject(R"({"class": "LightmapSettings", "realtimeGI": {"atlasSize": 32, "patchTexels": 2},
                        "fields": {"m_LightmapsMode": 0}})");
    scene.AddBlueMainCamera();
    const auto surface = [&](const char* name, int lightmap, float height, float facing) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}",
                             R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + white +
                                 R"(], "m_LightmapIndexDynamic": )" + std::to_string(lightmap) + "}}"},
                            R"({"m_LocalPosition": {"x": 0, "y": )" + std::to_string(height) +
                                R"(, "z": 0}, "m_LocalRotation": {"x": )" + std::to_string(facing * 0.70710678f) +
                                R"(, "y": 0, "z": 0, "w": 0.70710678}, "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    };
    surface("Floor", 0, 0.0f, 1.0f);
    surface("Ceiling", 0, 2.0f, -1.0f);
    if (wall)
        surface("Plate", 1, 1.0f, 1.0f);
    return scene.Text();
}
}  // namespace

// A surface of another system between two patches stops their exchange: the floor's form factors to the
// ceiling are none with the plate between them, and those of facing squares without it.
TEST(RealtimeGIThroughTheDevice, APlateOfAnotherSystemBetweenFloorAndCeilingStopsTheirExchange)
{
    for (bool wall : {false, true})
    {
        SCOPED_TRACE(wall ? "a plate between" : "nothing between");
        GameTestScene game;
        ASSERT_TRUE(game.Build(FloorAndCeiling(wall)));
        ASSERT_TRUE(game.Start());
        game.RunFrames(2);
        ASSERT_EQ(GetLightmapSettings()->GetEnlightenSceneMapping().GetSystems().size(), wall ? 2u : 1u);
        const gisolver::RadiositySystem* room = RoomSystem();
        ASSERT_NE(room, nullptr);
        const gisolver::RadiosityData& data = room->GetData();
        float lowest = 1.0f, highest = 0.0f;
        for (uint32_t i = 0; i < data.PatchCount(); ++i)
        {
            if (data.normals[i].y < 0.5f)
                continue;
            float toCeiling = 0.0f;
            for (uint32_t k = data.rowStart[i]; k < data.rowStart[i + 1]; ++k)
                if (data.normals[data.sources[k]].y < -0.5f)
                    toCeiling += data.weights[k];
            lowest = std::min(lowest, toCeiling);
            highest = std::max(highest, toCeiling);
        }
        if (wall)
            EXPECT_EQ(highest, 0.0f);
        else
            EXPECT_GT(lowest, 0.2f) << "two squares of side 4, 2 apart: 0.41 at the middle";
        game.Stop();
    }
}

// The form factors of a closed room keep its light: every row sums to 1 within 2 %, and under a uniform
// emission of 1 with albedo 0.5 the irradiance converges to 1 / (1 - 0.5) = 2 at every patch, corners and
// edges included.
TEST(RealtimeGIThroughTheDevice, AClosedRoomUnderUniformEmissionGathersTheAnalyticIrradianceEverywhere)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom(false, RoomSky::kBlack, RoomLayout{true, 2.0f})));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    const gisolver::RadiositySystem* room = RoomSystem();
    ASSERT_NE(room, nullptr);
    const gisolver::RadiosityData& data = room->GetData();
    ASSERT_GT(data.PatchCount(), 6u * 9u);
    for (uint32_t i = 0; i < data.PatchCount(); ++i)
    {
        float row = 0.0f;
        for (uint32_t k = data.rowStart[i]; k < data.rowStart[i + 1]; ++k)
            row += data.weights[k];
        EXPECT_NEAR(row, 1.0f, 0.02f) << "patch " << i;
    }
    gisolver::RadiositySystem uniform(room->GetGuid(), data);
    uniform.SetAlbedo(std::vector<gisolver::Rgb>(data.PatchCount(), gisolver::Rgb{0.5f, 0.5f, 0.5f}));
    uniform.SetEmission(std::vector<gisolver::Rgb>(data.PatchCount(), gisolver::Rgb{1.0f, 1.0f, 1.0f}));
    for (int pass = 0; pass < 60; ++pass)
        uniform.Update(1.0f);
    for (uint32_t i = 0; i < data.PatchCount(); ++i)
        EXPECT_NEAR(uniform.GetIrradiance()[i].g, 2.0f, 0.04f) << "patch " << i << " at " << data.positions[i].x << ", "
                                                               << data.positions[i].y << ", " << data.positions[i].z;
    game.Stop();
}

// A frame's GI step uploads the output of the pass it ran, and reads the probe outputs it wrote: the frame
// that changes a light already shows it in the realtime lightmap and the light probes.
TEST(RealtimeGIThroughTheDevice, TheFrameThatChangesALightUploadsThePassThatSolvedIt)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom(true)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(60);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    const LightProbes* probes = GetLightmapSettings()->GetLightProbes();
    ASSERT_EQ(probes->GetRealtimeCount(), kRoomProbeCount);
    const auto probeRedOverGreen = [&] {
        const SphericalHarmonicsL2& probe = probes->GetRealtimeCoefficients()[1];
        return probe.Get(0, 0) / probe.Get(1, 0);
    };
    const int settled = gi->GetAtlasUploadCount();
    game.RunFrames(2);
    ASSERT_EQ(gi->GetAtlasUploadCount(), settled) << "the output moves less than the temporal coherence threshold";
    const float settledProbe = probeRedOverGreen();
    FindLamp()->SetColor(ColorRGBAf(1.0f, 0.3f, 0.3f, 1.0f));
    game.RunFrames(1);
    EXPECT_EQ(gi->GetAtlasUploadCount(), settled + 1);
    EXPECT_GT(probeRedOverGreen(), 1.5f * settledProbe) << "the probe beside the white wall takes the red lamp's bounce";
    game.Stop();
}

// Without an update manager (here after the solver stopped) the GI step returns at once: it makes none and
// solves nothing; the next scene's systems make a new one, which solves again.
TEST(RealtimeGIThroughTheDevice, WithoutAnUpdateManagerTheGIStepSolvesNothingUntilTheNextScenesSystems)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    gi->StopSolver();
    const int uploads = gi->GetAtlasUploadCount();
    game.RunFrames(3);
    EXPECT_EQ(gi->GetUpdateManager(), nullptr);
    EXPECT_EQ(gi->GetAtlasUploadCount(), uploads);

    gi->OnSceneLightingLoaded(GetRuntimeSceneManager().GetActiveScene()->GetHandle(), 0);
    ASSERT_NE(gi->GetUpdateManager(), nullptr);
    EXPECT_EQ(gi->GetRegisteredSystems().Size(), 1u);
    game.RunFrames(3);
    EXPECT_GE(gi->GetSolverPassCount(), 1);
    EXPECT_GT(gi->GetAtlasUploadCount(), uploads);
    game.Stop();
}

// A new lightmaps mode makes a new solver that takes every loaded system again, in atlases made anew whose
// textures the renderers then sample: the floor keeps its red bounce.
TEST(RealtimeGIThroughTheDevice, ANewLightmapsModeRemakesTheSolverAndTheRenderersSampleItsNewAtlas)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(5);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    LightmapSettings* settings = GetLightmapSettings();
    const Hash128 room = settings->GetEnlightenSceneMapping().GetSystems()[0].radiositySystemHash;
    const int32_t oldIrradiance = gi->GetSystemAtlasTexture(room, 0)->GetInstanceID();
    settings->SetLightmapsMode(1);
    game.RunFrames(1);
    ASSERT_TRUE(gi->IsSystemRegistered(room));
    const Texture2D* irradiance = gi->GetSystemAtlasTexture(room, 0);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_NE(irradiance->GetInstanceID(), oldIrradiance) << "the old solver's atlas went with it";
    LightmapSettingsSharedData* shared = settings->AcquireSharedData();
    ASSERT_EQ(shared->realtimeTextureIDs.size(), 1u);
    EXPECT_EQ(shared->realtimeTextureIDs[0].colorTexture, GetTextureIDOrBlack(irradiance));
    shared->Release();
    game.RunFrames(30);
    const RoomFrame frame = CaptureRoomFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_GT(frame.RedOverGreen(-1.5f, 0.0f), frame.RedOverGreen(1.5f, 0.0f) + 20.0f);
    game.Stop();
}

// A system whose output would reach past its atlas is refused with the solution-space error when the solver
// takes the systems again (here after a new lightmaps mode), and the solver writes nothing out of the atlas.
TEST(RealtimeGIThroughTheDevice, ASystemWhoseOutputReachesPastItsAtlasIsRefused)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(5);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_EQ(gi->GetRegisteredSystems().Size(), 1u);
    LightmapSettings* settings = GetLightmapSettings();
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<EnlightenSystemAtlasInformation> atlases(mapping.GetSystemAtlases());
    atlases[0].atlasSize = 16;
    mapping.SetEntries(mapping.GetRenderers(), mapping.GetSystems(), mapping.GetProbesets(), atlases,
                       mapping.GetTerrainChunks());
    LogCapture log;
    settings->SetLightmapsMode(1);
    game.RunFrames(2);
    EXPECT_TRUE(log.HasMessage("Error adding Enlighten system " +
                               std::string(Hash128ToHexString(mapping.GetSystems()[0].radiositySystemHash).c_str()) +
                               ": Failed to allocate system solution space."));
    EXPECT_EQ(gi->GetRegisteredSystems().Size(), 0u);
    game.Stop();
}

// The solver's stop releases the room's atlas, whose system went with it; an acquisition still held keeps
// the atlas's textures, with an error, until it is let go.
TEST(RealtimeGIThroughTheDevice, AnAtlasStillHeldWhenTheSolverStopsKeepsItsTexturesWithAnError)
{
    for (bool held : {false, true})
    {
        SCOPED_TRACE(held);
        GameTestScene game;
        ASSERT_TRUE(game.Build(RedWallRoom()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(3);
        EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
        const EnlightenSystemInformation& room = GetLightmapSettings()->GetEnlightenSceneMapping().GetSystems()[0];
        const Texture2D* irradiance = gi->GetSystemAtlasTexture(room.radiositySystemHash, 0);
        ASSERT_NE(irradiance, nullptr);
        const int32_t irradianceID = irradiance->GetInstanceID();
        {
            AtlasedSystem holder(room.inputSystemHash, gisolver::RadiosityData());
            // Its two acquisitions, as a system registered with the solver holds them.
            if (held)
            {
                for (int kind : {0, 1})
                    ASSERT_NE(gi->AcquireAtlasPixels(room.inputSystemHash, holder, kind), nullptr);
            }
            LogCapture log;
            gi->StopSolver();
            EXPECT_EQ(log.HasMessage("Attempting to release atlas texture that is in use. Cannot release texture."), held);
            EXPECT_EQ(Object::FindLiveObject(irradianceID) != nullptr, held);
        }
        game.Stop();
        EXPECT_EQ(Object::FindLiveObject(irradianceID), nullptr) << "released with the runtime";
    }
}

TEST(RealtimeGIThroughTheDevice, AMissingGIDataFileIsNamedAndTheSceneDrawsWithoutIndirectLight)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    const std::vector<std::filesystem::path> files = GIDataFiles(game.DataFolder());
    std::filesystem::path visibility;
    for (const std::filesystem::path& file : files)
        if (file.extension() == ".vis")
            visibility = file;
    ASSERT_FALSE(visibility.empty());
    std::filesystem::remove(visibility);
    const std::string relative = visibility.parent_path().filename().string() + "/" + visibility.filename().string();
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(20);
    EXPECT_TRUE(log.HasMessage("Failed opening GI file at relative path: '" + relative + "'. Absolute path: '" +
                               (std::filesystem::path(game.DataFolder()) / "Assets/Scenes/GI/Start" / relative).string() +
                               "'.\n"));
    EXPECT_TRUE(log.HasMessage("Failed loading Enlighten system data for hash: 0x" +
                               visibility.stem().string() + " (from the GI files in '"));
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetRegisteredSystems().Size(), 0u);
    const RoomFrame frame = CaptureRoomFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_NEAR(frame.RedOverGreen(-1.5f, 0.0f), 0.0f, 2.0f) << "no red bounce";
    const uint8_t* corner = frame.At(1.95f, 1.95f);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 0) << "the lamp still lights the floor directly";
    game.Stop();
}

TEST(RealtimeGIThroughTheDevice, ABrighterSkyChangesTheEnvironmentHashAndLightsTheRoomThroughItsOpenTop)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(30);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_NE(gi, nullptr);
    const Hash128 blackSky = gi->GetEnvironmentHash();
    EXPECT_TRUE(blackSky.IsValid()) << "a flat black sky still has its mode and version";
    gi->GetUpdateManager()->Flush();
    const int changes = gi->GetUpdateManager()->GetEnvironmentChangeCount();
    const RoomFrame before = CaptureRoomFrame(game);
    ASSERT_FALSE(before.rgba.empty());

    GetRenderSettings()->SetAmbientSkyColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    game.RunFrames(30);
    EXPECT_NE(gi->GetEnvironmentHash(), blackSky);
    gi->GetUpdateManager()->Flush();
    EXPECT_EQ(gi->GetUpdateManager()->GetEnvironmentChangeCount(), changes + 1) << "one update for one change";
    const RoomFrame after = CaptureRoomFrame(game);
    ASSERT_FALSE(after.rgba.empty());
    // The far corner, which the lamp lights least, gains the sky's light (through the realtime lightmap only:
    // the lit surfaces take no ambient of their own).
    const uint8_t* dark = before.At(1.8f, 1.8f);
    const uint8_t* lit = after.At(1.8f, 1.8f);
    EXPECT_GT(int(lit[1]), int(dark[1]) + 15);
    game.Stop();
}

TEST(RealtimeGIThroughTheDevice, ASystemsTexturesExportWithVersionsThatFollowItsUpdates)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(20);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    const EnlightenSystemInformation& system = GetLightmapSettings()->GetEnlightenSceneMapping().GetSystems()[0];
    const Hash128 guid = system.inputSystemHash;
    const Hash128 irradianceVersion = gi->GetGITextureVersion(guid, kGITextureIrradiance);
    EXPECT_EQ(gi->GetGITextureVersion(guid, kGITextureIrradiance), irradianceVersion);
    EXPECT_NE(gi->GetGITextureVersion(guid, kGITextureAlbedo), irradianceVersion);

    // Albedo: half the output, the red wall's cell (the second of the first row) red.
    auto* albedo = static_cast<Texture2D*>(Object::FindLiveObject(gi->ExportGITexture(guid, kGITextureAlbedo)));
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(albedo->GetDataWidth(), 16);
    ColorRGBA32 texel;
    ASSERT_TRUE(albedo->GetPixels32(7, 2, 1, 1, 0, &texel, 0));
    EXPECT_GT(texel.r, 200);
    EXPECT_LT(texel.g, 20);
    // Irradiance: the whole output, lit where the floor is.
    auto* irradiance = static_cast<Texture2D*>(Object::FindLiveObject(gi->ExportGITexture(guid, kGITextureIrradiance)));
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 32);
    ColorRGBAf light;
    ASSERT_TRUE(irradiance->GetPixels(4, 4, 1, 1, 0, &light, 0));
    EXPECT_GT(light.r, light.g) << "the floor's bounce is redder than it is green";
    // Input workspace samples: one texel per patch, lit by the lamp.
    auto* samples = static_cast<Texture2D*>(Object::FindLiveObject(gi->ExportGITexture(guid, kGITextureInputWorkspace)));
    ASSERT_NE(samples, nullptr);
    EXPECT_GT(samples->GetDataWidth() * samples->GetDataHeight(), 100);
    EXPECT_EQ(gi->ExportGITexture(guid, kGITextureBaked), 0) << "not a realtime kind";
    EXPECT_EQ(gi->ExportGITexture(Hash128(1, 2), kGITextureAlbedo), 0) << "no such system";

    FindLamp()->SetIntensity(2.0f);
    game.RunFrames(5);
    EXPECT_NE(gi->GetGITextureVersion(guid, kGITextureIrradiance), irradianceVersion) << "new output uploaded";
    game.Stop();
}

// The solver writes a system's output again only once it moved by more than the threshold (in 8-bit steps):
// a settled room uploads nothing new at threshold 1, while threshold 0 uploads at every pass.
TEST(RealtimeGIThroughTheDevice, ASettledRoomUploadsNoNewOutputUntilItMovesPastTheTemporalCoherenceThreshold)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_EQ(GetLightmapSettings()->GetGISettings().m_TemporalCoherenceThreshold, 1.0f);
    // A frame adds no pass while the worker still holds one, so the steps count passes, not frames.
    const auto runPasses = [&](int passes) {
        const int target = gi->GetSolverPassCount() + passes;
        for (int frame = 0; frame < 100 * passes && gi->GetSolverPassCount() < target; ++frame)
            game.RunFrames(1);
        ASSERT_GE(gi->GetSolverPassCount(), target) << "the solver runs its passes";
    };
    runPasses(80);
    const int settled = gi->GetAtlasUploadCount();
    runPasses(10);
    EXPECT_EQ(gi->GetAtlasUploadCount(), settled) << "every change is below the threshold";

    LightmapSettings* settings = GetLightmapSettings();
    GISettings everyPass = settings->GetGISettings();
    everyPass.m_TemporalCoherenceThreshold = 0.0f;
    settings->SetGISettings(everyPass);
    runPasses(10);
    EXPECT_GE(gi->GetAtlasUploadCount(), settled + 8) << "threshold 0 writes at every pass";

    GISettings coherent = settings->GetGISettings();
    coherent.m_TemporalCoherenceThreshold = 1.0f;
    settings->SetGISettings(coherent);
    runPasses(5);
    const int quiet = gi->GetAtlasUploadCount();
    FindLamp()->SetColor(ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f));
    runPasses(5);
    EXPECT_GT(gi->GetAtlasUploadCount(), quiet) << "a changed light moves the output past the threshold";
    game.Stop();
}

TEST(RealtimeGIThroughTheDevice, AnEmissionColourSetOnTheRedWallLightsTheFloorBesideItWithoutADraw)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(30);
    const RoomFrame before = CaptureRoomFrame(game);
    ASSERT_FALSE(before.rgba.empty());
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    int32_t redWall = 0, outside = 0;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(Renderer::s_ClassTypeRecord, renderers, false);
    for (Object* object : renderers)
        if (std::string(static_cast<Renderer*>(object)->GetGameObjectPtr()->GetName()) == "Red Wall")
            redWall = object->GetInstanceID();
    ASSERT_NE(redWall, 0);
    EXPECT_FALSE(gi->UpdateRendererEmission(outside, ColorRGBAf(1, 1, 1, 1))) << "a renderer in no system";
    const int albedoUpdates = gi->GetAlbedoUpdateCount();
    // A green glow of 2 (2^2.2 once linear) on the red wall.
    EXPECT_TRUE(gi->UpdateRendererEmission(redWall, ColorRGBAf(0, 2, 0, 1)));
    game.RunFrames(30);
    EXPECT_GT(gi->GetAlbedoUpdateCount(), albedoUpdates);
    const RoomFrame after = CaptureRoomFrame(game);
    ASSERT_FALSE(after.rgba.empty());
    const uint8_t* dark = before.At(-1.6f, 0.0f);
    const uint8_t* lit = after.At(-1.6f, 0.0f);
    EXPECT_GT(int(lit[1]), int(dark[1]) + 30) << "the floor beside the wall takes its green glow";
    game.Stop();
}

TEST(RealtimeGIThroughTheDevice, AnIndirectOutputScaleOfZeroTakesTheBounceOutOfTheRealtimeLightmap)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(30);
    const RoomFrame bounced = CaptureRoomFrame(game);
    ASSERT_FALSE(bounced.rgba.empty());
    EXPECT_GT(bounced.RedOverGreen(-1.5f, 0.0f), 20.0f);
    LightmapSettings* settings = GetLightmapSettings();
    GISettings gi = settings->GetGISettings();
    gi.m_IndirectOutputScale = 0.0f;
    settings->SetGISettings(gi);
    game.RunFrames(10);
    const RoomFrame direct = CaptureRoomFrame(game);
    ASSERT_FALSE(direct.rgba.empty());
    EXPECT_NEAR(direct.RedOverGreen(-1.5f, 0.0f), 0.0f, 2.0f) << "only the lamp's white light is left";
    game.Stop();
}

namespace
{
int s_LightProbesChanged = 0;
void CountLightProbesChanged()
{
    ++s_LightProbesChanged;
}
}  // namespace

// The builder writes a probe set over the room's light probes; the solver fills their realtime SH from the
// light the walls send: a probe beside the red wall turns red, its twin beside the white wall stays grey.
TEST(RealtimeGIThroughTheDevice, ALightProbeBesideTheRedWallTakesItsRedLight)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom(true)));
    EXPECT_EQ(GIDataFiles(game.DataFolder()).size(), 8u) << "the system's six files, the probe set's rpc and pos";
    s_LightProbesChanged = 0;
    GlobalCallbacks::Get().lightProbesChanged.Register(&CountLightProbesChanged);
    ASSERT_TRUE(game.Start());
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_EQ(settings->GetEnlightenSceneMapping().GetProbesets().size(), 1u);
    const LightProbes* probes = settings->GetLightProbes();
    ASSERT_NE(probes, nullptr);
    ASSERT_EQ(probes->GetProbeCount(), kRoomProbeCount);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    EXPECT_EQ(gi->GetRegisteredProbeSets().Size(), 1u);
    game.RunFrames(40);
    EXPECT_GT(gi->GetProbeOutputUpdateCount(), 0);
    EXPECT_GT(s_LightProbesChanged, 0) << "each new probe output runs the light-probes-changed callbacks";
    ASSERT_EQ(probes->GetRealtimeCount(), kRoomProbeCount) << "the light probes hold the probe output";
    const SphericalHarmonicsL2& nearRed = probes->GetRealtimeCoefficients()[0];
    const SphericalHarmonicsL2& nearWhite = probes->GetRealtimeCoefficients()[1];
    // The whole room takes some of the red wall's light; beside it the probe takes far more.
    ASSERT_GT(nearRed.Get(1, 0), 0.0f);
    ASSERT_GT(nearWhite.Get(1, 0), 0.0f);
    const float redOverGreenNearRed = nearRed.Get(0, 0) / nearRed.Get(1, 0);
    const float redOverGreenNearWhite = nearWhite.Get(0, 0) / nearWhite.Get(1, 0);
    EXPECT_GT(redOverGreenNearRed, 2.0f);
    EXPECT_GT(redOverGreenNearRed, 1.4f * redOverGreenNearWhite)
        << "beside the red wall " << redOverGreenNearRed << ", beside the white wall " << redOverGreenNearWhite;
    // What the renderers read: the frame's lighting environment carries the realtime SH at full weight.
    const LightingEnvironment environment = CaptureLightingEnvironment();
    EXPECT_EQ(environment.realtimeCoefficients, probes->GetRealtimeCoefficients());
    EXPECT_EQ(environment.realtimeWeight, 1.0f);
    game.Stop();
    GlobalCallbacks::Get().lightProbesChanged.Unregister(&CountLightProbesChanged);
}

// The skybox is drawn into the six faces of the environment: blue above, green below; a new sky tint changes
// the environment's hash and sends one environment update.
TEST(RealtimeGIThroughTheDevice, ASkyboxIsCapturedFaceByFaceAndANewTintSendsTheEnvironmentAgain)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom(false, RoomSky::kSkybox)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(10);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    const Hash128 blueSky = gi->GetEnvironmentHash();
    ASSERT_TRUE(blueSky.IsValid());
    constexpr int kResolution = 8;
    std::vector<float> faces(size_t(6) * kResolution * kResolution * 4);
    ASSERT_TRUE(RenderGIEnvironment(kResolution, faces.data()));
    const auto average = [&](int face, int channel) {
        float sum = 0.0f;
        for (int texel = 0; texel < kResolution * kResolution; ++texel)
            sum += faces[(size_t(face) * kResolution * kResolution + size_t(texel)) * 4 + size_t(channel)];
        return sum / float(kResolution * kResolution);
    };
    EXPECT_GT(average(2, 2), average(2, 0) + 0.3f) << "+Y looks at the blue sky";
    EXPECT_GT(average(3, 1), average(3, 0) + 0.3f) << "-Y looks at the green ground";
    EXPECT_EQ(faces[3], 1.0f) << "alpha 1";

    gi->GetUpdateManager()->Flush();
    const int changes = gi->GetUpdateManager()->GetEnvironmentChangeCount();
    Material* skybox = GetRenderSettings()->GetSkyboxMaterial();
    ASSERT_NE(skybox, nullptr);
    skybox->SetColor(FastPropertyName::GetID("_SkyTint"), ColorRGBAf(1, 0, 0, 1));
    game.RunFrames(10);
    EXPECT_NE(gi->GetEnvironmentHash(), blueSky);
    gi->GetUpdateManager()->Flush();
    EXPECT_EQ(gi->GetUpdateManager()->GetEnvironmentChangeCount(), changes + 1) << "one update for one change";
    ASSERT_TRUE(RenderGIEnvironment(kResolution, faces.data()));
    EXPECT_GT(average(2, 0), average(2, 2) + 0.3f) << "+Y now looks at a red sky";
    game.Stop();
}

namespace
{
int32_t RendererNamed(const char* name)
{
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(Renderer::s_ClassTypeRecord, renderers, false);
    for (Object* object : renderers)
        if (std::string(static_cast<Renderer*>(object)->GetGameObjectPtr()->GetName()) == name)
            return object->GetInstanceID();
    return 0;
}

// A pixel counted from the lower left, as the debug views place theirs.
const uint8_t* FromLowerLeft(const RoomFrame& frame, int x, int y)
{
    return &frame.rgba[(size_t(frame.height - 1 - y) * size_t(frame.width) + size_t(x)) * 4];
}
}  // namespace

// The texture inspector as made draws nothing; pointed at the floor it draws the floor's system irradiance in
// the lower left corner inside a white frame, with the floor's realtime UV layout over it in light blue.
TEST(RealtimeGIThroughTheDevice, TheTextureInspectorDrawsTheInspectedRenderersSystemTextureWithItsUVLayout)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(40);
    ASSERT_TRUE(HasGITextureInspector());
    GITextureInspector& inspector = GetGITextureInspector();
    EXPECT_EQ(inspector.renderer, 0);
    EXPECT_EQ(inspector.textureKind, kGITextureIrradiance);
    const RoomFrame plain = CaptureRoomFrame(game);
    ASSERT_FALSE(plain.rgba.empty());
    EXPECT_EQ(FromLowerLeft(plain, 4, 4)[2], 255) << "the camera's blue background: nothing drawn";
    EXPECT_EQ(inspector.texture, nullptr);

    const EnlightenSceneMapping& mapping = GetLightmapSettings()->GetEnlightenSceneMapping();
    const int32_t floor = RendererNamed("Floor");
    const EnlightenRendererInformation* entry = mapping.FindRenderer(floor);
    ASSERT_NE(entry, nullptr);
    inspector.renderer = floor;
    inspector.systemGuid = mapping.GetSystems()[size_t(entry->systemId)].inputSystemHash;
    const RoomFrame inspected = CaptureRoomFrame(game);
    ASSERT_FALSE(inspected.rgba.empty());
    ASSERT_NE(inspector.texture, nullptr);
    const RectInt view = GetGITextureViewRect(32, 32, inspected.width, inspected.height, 1.0f);
    EXPECT_EQ(view.height, inspected.height - 10);
    const uint8_t* frameCorner = FromLowerLeft(inspected, 4, 4);
    EXPECT_EQ((std::vector<int>{frameCorner[0], frameCorner[1], frameCorner[2]}), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(FromLowerLeft(inspected, view.x + view.width + 2, 4)[2], FromLowerLeft(plain, view.x + view.width + 2, 4)[2])
        << "nothing beside the frame";
    // The floor's cell of the atlas in the view: its lit texels under the light blue of its UV layout.
    const Vector4f& st = entry->dynamicLightmapSTInSystem;
    const int cellX = view.x + int((st.z + st.x * 0.5f) * float(view.width));
    const int cellY = view.y + int((st.w + st.y * 0.5f) * float(view.height));
    const uint8_t* underLayout = FromLowerLeft(inspected, cellX, cellY);

    // Inspecting the red wall instead leaves the floor's cell without its layout.
    const int32_t redWall = RendererNamed("Red Wall");
    const EnlightenRendererInformation* wallEntry = mapping.FindRenderer(redWall);
    ASSERT_NE(wallEntry, nullptr);
    inspector.renderer = redWall;
    const RoomFrame wall = CaptureRoomFrame(game);
    ASSERT_FALSE(wall.rgba.empty());
    const uint8_t* texel = FromLowerLeft(wall, cellX, cellY);
    // Over the texel the layout blends in its light blue by its alpha of 95 / 255.
    const float alpha = kGIDebugWireColor[3];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(float(underLayout[c]), float(texel[c]) * (1.0f - alpha) + 255.0f * kGIDebugWireColor[c] * alpha, 3.0f)
            << "channel " << c;
    inspector.renderer = 0;
    game.Stop();
}

// Stepping takes the mapping's renderers in turn, wrapping after the last; an unchanged texture version keeps
// the texture, a changed one replaces it (the old one destroyed first).
TEST(RealtimeGIThroughTheDevice, TheTextureInspectorStepsThroughTheMappingsRenderersAndRemakesItsTextureOnANewVersion)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(40);
    GITextureInspector& inspector = GetGITextureInspector();
    const EnlightenSceneMapping& mapping = GetLightmapSettings()->GetEnlightenSceneMapping();
    ASSERT_EQ(mapping.GetRenderers().size(), 5u);
    std::vector<int32_t> indices;
    for (int step = 0; step < 6; ++step)
    {
        indices.push_back(inspector.index);
        EXPECT_EQ(inspector.renderer, step == 0 ? 0 : mapping.GetRenderers()[size_t(inspector.index)].renderer);
        AdvanceGITextureInspector(inspector, 1);
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(inspector.systemGuid, mapping.GetSystems()[0].inputSystemHash);

    RefreshGITextureInspectorTexture(inspector);
    Texture2D* first = inspector.texture;
    ASSERT_NE(first, nullptr);
    const int32_t firstID = first->GetInstanceID();
    RefreshGITextureInspectorTexture(inspector);
    EXPECT_EQ(inspector.texture, first) << "the same version";
    FindLamp()->SetIntensity(2.0f);
    game.RunFrames(5);
    RefreshGITextureInspectorTexture(inspector);
    EXPECT_NE(inspector.texture, nullptr);
    EXPECT_EQ(Object::FindLiveObject(firstID), nullptr) << "the old texture is gone";
    inspector.renderer = 0;
    game.Stop();
}
