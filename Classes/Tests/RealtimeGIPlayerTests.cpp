// The realtime GI runtime in the running player: the GI module makes it at
// start-up with the solver's update manager on its worker threads, runs one
// solver pass per frame in the player loop's GI phase (none while realtime
// lightmaps are off), gives every light the solver's falloff table, and
// goes, its threads joined, at shutdown.

#include <gtest/gtest.h>

#include <string>

#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIThreadGroup.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
std::string RealtimeGIScene(bool realtimeLightmaps)
{
    SceneDocument scene;
    scene.AddObject(std::string(R"({"class": "LightmapSettings", "fields": {"m_GISettings": {"m_EnableRealtimeLightmaps": )") +
                    (realtimeLightmaps ? "true" : "false") + "}}}");
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Lamp", {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": 5,
                                    "m_Intensity": 1, "m_BounceIntensity": 1}})"});
    return scene.Text();
}
}  // namespace

TEST(RealtimeGIPlayerTest, TheRuntimeRunsASolverPassEachFrameAndGoesAtShutdown)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RealtimeGIScene(true)));
    ASSERT_TRUE(game.Start());
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetIEnlighten(), manager);
    game.RunFrames(5);
    ASSERT_NE(manager->GetUpdateManager(), nullptr);
    EXPECT_TRUE(manager->GetUpdateManager()->IsThreaded());
    EXPECT_GE(manager->GetWorkerThreadCount(), 1);
    EXPECT_GE(manager->GetSolverPassCount(), 1);
    EXPECT_FALSE(manager->IsSceneLoadPending());

    // Every light holds the solver's one falloff table, its entries from the engine's law.
    const Light* lamp = GetLightManager()->First();
    ASSERT_NE(lamp, nullptr);
    const FenraInputLightFalloffTable* table = manager->GetLightFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(lamp->GetLightData().falloffTable.Get(), table);
    EXPECT_EQ(table->GetTable()[0], 0.0f);
    EXPECT_FLOAT_EQ(table->GetTable()[8], LightFalloff(0.25f * 0.25f));
    game.Stop();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
}

TEST(RealtimeGIPlayerTest, NoSolverPassRunsWhileRealtimeLightmapsAreOff)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RealtimeGIScene(false)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    ASSERT_NE(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetSolverPassCount(), 0);
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetUpdateManager(), nullptr);
    game.Stop();
}
