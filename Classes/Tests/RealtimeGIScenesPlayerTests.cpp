// The realtime GI runtime over the scenes a player loads and unloads: the
// data builder program builds the renderer's default scene with realtime GI
// and the player solves it; an added scene's systems leave the solver with
// it, while unloading a scene that brought none leaves the solver alone; a
// system or probe set the solver cannot take is refused with its error and
// the registered ones keep solving.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Tests/RealtimeGIRoom.h"
#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Utilities/HexString.h"
#include "Tests/Support/DataBuilderProgram.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A scene without realtime GI: a camera, nothing lightmapped.
std::string SceneWithoutSystems()
{
    SceneDocument scene;
    scene.AddObject(R"({"class": "LightmapSettings"})");
    scene.AddBlueMainCamera();
    return scene.Text();
}

void LoadSceneAdditively(GameTestScene& game, int buildIndex)
{
    FenraEngine::SceneManagement::SceneManager::LoadScene(buildIndex, FenraEngine::SceneManagement::LoadSceneMode::Additive);
    game.RunFrames(3);
}

bool IsLive(int32_t instanceID)
{
    return Object::FindLiveObject(instanceID) != nullptr;
}
}  // namespace

// The build settings that give the default scene's GI data folder are built before the scene, whose
// precompute needs them: the player loads the scene's system and its realtime lightmap shows the red bounce.
TEST(RealtimeGIScenesThroughTheDevice, TheDefaultScenesBuildPrecomputesItsRealtimeGIAndThePlayerSolvesIt)
{
    TemporaryFolder root;
    const std::string content = root / "Content";
    std::filesystem::copy(FENRA_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content + "/DefaultScene/level0.json", std::ios::binary | std::ios::trunc) << RedWallRoom();
    std::string output;
    ASSERT_EQ(RunDataBuilderProgram({content, root / "Data", "-scenes", "DefaultScene"}, output), 0) << output;
    EXPECT_EQ(output.find("realtime GI needs the scene's path"), std::string::npos) << output;
    EXPECT_EQ(GIDataFiles(root / "Data").size(), 6u) << "the room's system in the data folder of the first scene";

    GameTestScene game;
    ASSERT_TRUE(game.UseDataFolder(root / "Data"));
    ASSERT_TRUE(game.Start());
    game.RunFrames(40);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    EXPECT_EQ(gi->GetRegisteredSystems().Size(), 1u);
    EXPECT_GT(gi->GetAtlasUploadCount(), 0);
    const RoomFrame frame = CaptureRoomFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_GT(frame.RedOverGreen(-1.5f, 0.0f), frame.RedOverGreen(1.5f, 0.0f) + 20.0f);
    game.Stop();
}

// An added scene's systems join the solver with it and leave it, their data and atlas with them, when it
// unloads.
TEST(RealtimeGIScenesThroughTheDevice, UnloadingAnAddedSceneTakesItsSystemsOutOfTheSolverAndReleasesTheirAtlas)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(SceneWithoutSystems(), RedWallRoom()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    LoadSceneAdditively(game, 1);
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    const EnlightenSceneMapping& mapping = GetLightmapSettings()->GetEnlightenSceneMapping();
    ASSERT_EQ(mapping.GetSystems().size(), 1u);
    const Hash128 room = mapping.GetSystems()[0].radiositySystemHash;
    ASSERT_TRUE(gi->IsSystemRegistered(room));
    const Texture2D* irradiance = gi->GetSystemAtlasTexture(room, 0);
    ASSERT_NE(irradiance, nullptr);
    const int32_t irradianceID = irradiance->GetInstanceID();

    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 2u);
    ASSERT_TRUE(scenes.UnloadScene(*scenes.GetSceneAt(1)));
    game.RunFrames(2);
    EXPECT_TRUE(mapping.GetSystems().empty());
    EXPECT_EQ(gi->GetRegisteredSystems().Size(), 0u);
    EXPECT_EQ(gi->GetRadiosityDataStore().FindSystem(room), nullptr) << "its data left the store";
    EXPECT_FALSE(IsLive(irradianceID)) << "the frame after released the atlas no system holds";
    game.Stop();
}

// Unloading a scene that brought no systems asks nothing of the solver: the first scene's system, whose
// visibility file is missing, is not offered to the solver again (which would repeat its error).
TEST(RealtimeGIScenesThroughTheDevice, UnloadingASceneWithoutSystemsLeavesTheSolverAlone)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RedWallRoom(), SceneWithoutSystems()));
    for (const std::filesystem::path& file : GIDataFiles(game.DataFolder()))
        if (file.extension() == ".vis")
            std::filesystem::remove(file);
    {
        LogCapture log;
        ASSERT_TRUE(game.Start());
        game.RunFrames(3);
        ASSERT_TRUE(log.HasMessage("Failed to allocate system."));
    }
    LoadSceneAdditively(game, 1);
    LogCapture log;
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 2u);
    ASSERT_TRUE(scenes.UnloadScene(*scenes.GetSceneAt(1)));
    game.RunFrames(2);
    EXPECT_FALSE(log.HasMessage("Error adding Enlighten system"));
    EXPECT_EQ(GetLightmapSettings()->GetEnlightenSceneMapping().GetSystems().size(), 1u) << "the room's stays mapped";
    game.Stop();
}

namespace
{
// Copies every GI data file of one hash in the data folder to the other's name; how many it copied.
int CopyGIDataFiles(const std::string& dataFolder, const Hash128& from, const Hash128& to)
{
    const std::string fromName = Hash128ToHexString(from).c_str(), toName = Hash128ToHexString(to).c_str();
    int copied = 0;
    for (const std::filesystem::path& file : GIDataFiles(dataFolder))
    {
        const std::string name = file.filename().string();
        if (name.rfind(fromName + ".", 0) != 0)
            continue;
        // Each file lies in the folder of its name's first two digits.
        const std::filesystem::path target = file.parent_path().parent_path() / toName.substr(0, 2) /
                                             (toName + name.substr(fromName.size()));
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        copied += std::filesystem::copy_file(file, target, error) ? 1 : 0;
    }
    return copied;
}

// The message with the hash in place of its "%s".
std::string WithHash(const char* message, const Hash128& hash)
{
    std::string text = message;
    return text.replace(text.find("%s"), 2, Hash128ToHexString(hash).c_str());
}
}  // namespace

// A second system of the room's GUID cannot join the solver beside the first; a second probe set of its
// probe set's GUID neither, and one whose probes would reach past the light probes cannot be allocated; a
// system and a probe set without data files have no data to add. Each is refused with its error, and the
// registered system and probe set keep solving.
TEST(RealtimeGIScenesThroughTheDevice, ASystemOrProbeSetTheSolverCannotTakeIsRefusedAndTheRegisteredOnesKeepSolving)
{
    struct Case
    {
        bool withData;
        int32_t firstProbe;
        const char* systemError;
        const char* probeSetError;
    };
    const char* const kNotAdded = "Error adding Enlighten system %s: Failed to add system to manager.";
    for (const Case& c :
         {Case{true, 0, kNotAdded, "Error adding Enlighten probe set: Failed to add probe set %s to update manager."},
          Case{true, 4, kNotAdded, "Error adding Enlighten probe set: Failed to allocate probe set %s."},
          Case{false, 0, "Error adding Enlighten system data: %s. RadiosityData is missing.",
               "Error adding Enlighten probeset %s: Data not available."}})
    {
        SCOPED_TRACE(c.probeSetError);
        GameTestScene game;
        ASSERT_TRUE(game.Build(RedWallRoom(true)));
        ASSERT_TRUE(game.Start());
        game.RunFrames(5);
        EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
        LightmapSettings* settings = GetLightmapSettings();
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        ASSERT_EQ(mapping.GetSystems().size(), 1u);
        ASSERT_EQ(mapping.GetProbesets().size(), 1u);

        // The room's data again under other hashes, the same GUIDs inside, or no files for them.
        const Hash128 system = mapping.GetSystems()[0].radiositySystemHash, systemCopy(7, 1);
        const Hash128 probeSet = mapping.GetProbesets()[0], probeSetCopy(7, 2);
        if (c.withData)
        {
            ASSERT_EQ(CopyGIDataFiles(game.DataFolder(), system, systemCopy), 6);
            ASSERT_EQ(CopyGIDataFiles(game.DataFolder(), probeSet, probeSetCopy), 2);
        }
        dynamic_array<EnlightenSystemInformation> systems(mapping.GetSystems());
        systems.push_back(systems[0]);
        systems.back().radiositySystemHash = systemCopy;
        dynamic_array<Hash128> probeSets(mapping.GetProbesets());
        probeSets.push_back(probeSetCopy);
        mapping.SetEntries(mapping.GetRenderers(), systems, probeSets, mapping.GetSystemAtlases(),
                           mapping.GetTerrainChunks());
        LightProbeSetRecord record = settings->GetLightProbes()->GetProbeSets()[0];
        record.hash = probeSetCopy;
        record.firstProbe = c.firstProbe;
        settings->GetLightProbes()->GetProbeSets().push_back(record);

        LogCapture log;
        // What the scene's load asks once its lightmap settings are merged.
        gi->OnSceneLightingLoaded(GetRuntimeSceneManager().GetActiveScene()->GetHandle(), 0);
        EXPECT_TRUE(log.HasMessage(WithHash(c.systemError, systemCopy)));
        EXPECT_TRUE(log.HasMessage(WithHash(c.probeSetError, probeSetCopy)));
        EXPECT_EQ(gi->GetRegisteredSystems().Size(), 1u);
        EXPECT_EQ(gi->GetRegisteredProbeSets().Size(), 1u);
        EXPECT_TRUE(gi->IsSystemRegistered(system));
        EXPECT_TRUE(gi->IsProbeSetRegistered(probeSet));

        const int uploads = gi->GetAtlasUploadCount();
        const int probeUpdates = gi->GetProbeOutputUpdateCount();
        FindLamp()->SetColor(ColorRGBAf(1.0f, 0.4f, 0.4f, 1.0f));
        game.RunFrames(3);
        EXPECT_GT(gi->GetAtlasUploadCount(), uploads);
        EXPECT_GT(gi->GetProbeOutputUpdateCount(), probeUpdates);
        game.Stop();
    }
}
