// The realtime GI runtime in the running player: the GI module makes it at
// start-up with the solver's update manager on its worker threads, runs one
// solver pass per frame in the player loop's GI phase (none while realtime
// lightmaps are off), gives every light the solver's falloff table, sends
// the scene's realtime lights to the solver under identifiers that change
// with their settings, and goes, its threads joined, at shutdown.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIThreadGroup.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
// Writes a realtime lightmaps switch, a camera and one point light (m_Type 2) of range 5. The
// light's colour is not written, so the red of 1.0 expected at the solver rests on the light's
// default colour at intensity 1.
std::string RealtimeGIScene(bool realtimeLightmaps, float bounceIntensity = 1.0f)
{
    SceneDocument scene;
    scene.AddObject(std::string(R"({"class": "LightmapSettings", "fields": {"m_GISettings": {"m_EnableRealtimeLightmaps": )") +
                    (realtimeLightmaps ? "true" : "false") + "}}}");
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Lamp", {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": 5,
                                    "m_Intensity": 1, "m_BounceIntensity": )" + std::to_string(bounceIntensity) + "}}"});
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
    // Five frames may give fewer than five passes, since a frame adds none while the worker still
    // holds one; the pass count is therefore only checked from below.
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
    // The addresses are compared, so an equal copy of the table would fail.
    EXPECT_EQ(lamp->GetLightData().falloffTable.Get(), table);
    EXPECT_EQ(table->GetTable()[0], 0.0f);
    EXPECT_FLOAT_EQ(table->GetTable()[8], LightFalloff(0.25f * 0.25f));
    game.Stop();
    // After the stop the accessors are asked again, and nothing is read through manager, lamp or
    // table, which still hold their old addresses.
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
    // The scene's load made the update manager; it solves nothing while realtime lightmaps are off.
    ASSERT_NE(GetEnlightenRuntimeManager()->GetUpdateManager(), nullptr);
    // Together with the count of 0, an empty queue shows that no pass is waiting for the worker
    // either.
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetUpdateManager()->PendingPasses(), 0);
    game.Stop();
}

// The identifier read from the manager's light set is the key for FindLight, which lets the test
// show the old key gone and the new one present after a change.
TEST(RealtimeGIPlayerTest, ARealtimeLightReachesTheSolverAndAChangeResendsItUnderANewIdentifier)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RealtimeGIScene(true)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetLightSet().size(), 1u);
    const Hash128 first = manager->GetLightSet()[0].identifier;
    // Flush lets the queued solver work finish; without it FindLight could look before the light
    // has arrived.
    manager->GetUpdateManager()->Flush();
    const gisolver::Light* sent = manager->GetUpdateManager()->FindLight(first);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->type, gisolver::kPointLight);
    EXPECT_FLOAT_EQ(sent->range, 5.0f);
    EXPECT_FLOAT_EQ(sent->color.r, 1.0f);
    EXPECT_EQ(sent->falloffTable, manager->GetLightFalloffTable()->GetTable()) << "the solver attenuates by the lights' table";

    Light* lamp = GetLightManager()->First();
    // The colour is written into the data that UnshareLightData returns, not through SetColor, and
    // the next frame must still give the light a new identifier.
    lamp->UnshareLightData().m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    game.RunFrames(1);
    ASSERT_EQ(manager->GetLightSet().size(), 1u);
    const Hash128 second = manager->GetLightSet()[0].identifier;
    EXPECT_NE(second, first);
    manager->GetUpdateManager()->Flush();
    EXPECT_EQ(manager->GetUpdateManager()->FindLight(first), nullptr) << "the old identifier is removed";
    ASSERT_NE(manager->GetUpdateManager()->FindLight(second), nullptr);
    // The solver gets linear colours: 0.5 becomes about 0.21, at an intensity of 1.
    EXPECT_FLOAT_EQ(manager->GetUpdateManager()->FindLight(second)->color.r, GammaToLinearSpace(0.5f));
    // A count of 1 shows that the change replaced the light and did not add a second one.
    EXPECT_EQ(manager->GetUpdateManager()->GetLightCount(), 1u);
    game.RunFrames(2);
    EXPECT_EQ(manager->GetLightSet()[0].identifier, second) << "an unchanged light keeps its identifier";
    game.Stop();
}

// With a bounce intensity of 0 the light keeps its entry in the light set while the solver holds
// none. The second half calls SendLight directly, under identifiers of its own, to check the spot
// cone and the refusal of area lights.
TEST(RealtimeGIPlayerTest, ALightWithoutBounceIntensityIsRecordedButNeverSent)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(RealtimeGIScene(true, 0.0f)));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    ASSERT_EQ(manager->GetLightSet().size(), 1u);
    manager->GetUpdateManager()->Flush();
    EXPECT_EQ(manager->GetUpdateManager()->GetLightCount(), 0u);
    // A spot light's cone: outer 90 degrees, inner 2 atan(0.71875 tan 45 degrees).
    Light* lamp = GetLightManager()->First();
    SharedLightData& data = lamp->UnshareLightData();
    data.m_Type = kLightSpot;
    data.m_SpotAngle = 90.0f;
    data.m_BounceIntensity = 1.0f;
    // Hash128(5, 5) is made up for the test and is the key that must find the spot light after the
    // flush.
    EXPECT_TRUE(manager->SendLight(GILightEntry{Hash128(5, 5), lamp->GetInstanceID()}, data));
    manager->GetUpdateManager()->Flush();
    const gisolver::Light* spot = manager->GetUpdateManager()->FindLight(Hash128(5, 5));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->type, gisolver::kSpotLight);
    EXPECT_NEAR(spot->outerAngle, 1.5707964f, 1e-6f);
    // With tan 45 degrees = 1 this is about 1.246 radians, or 71.4 degrees. Both angles are those
    // of the full cone, not half of it.
    EXPECT_NEAR(spot->innerAngle, 2.0f * std::atan(0.71875f), 1e-6f);
    // Only the type changes between the two calls, so the refusal comes from the type alone.
    data.m_Type = kLightArea;
    EXPECT_FALSE(manager->SendLight(GILightEntry{Hash128(6, 6), lamp->GetInstanceID()}, data)) << "area lights are not sent";
    game.Stop();
}
