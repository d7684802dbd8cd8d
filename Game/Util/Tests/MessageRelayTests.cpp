// The child relay and the ray probe in scenes played by the player: a
// message reaches every descendant of the relay's object once and the relay's
// own object not at all; the probe's ray finds the ground below it and, on the
// space key of the input script, plays the mesh animation of what it hit.
#include <gtest/gtest.h>

#include <string>

#include "Game/Util/MessageRelays.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Game/World/MeshAnimator.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/InputScript.h"

namespace component_test
{
namespace
{
using FenraEngine::Vector3;

std::string Under(int64_t parent)
{
    return R"({"m_Father": )" + SceneDocument::Reference(parent) + "}";
}

MessageCounter* CounterOf(const char* name)
{
    return FindTransform(name)->GetComponent<MessageCounter>();
}

class ChildMessageRelayPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterComponentProbes();
        const std::string counter = Script("GameComponentTests.dll:MessageCounter");
        SceneDocument scene;
        const auto relay = scene.AddGameObject("Relay", {Script("ChildMessageRelay"), counter});
        const auto first = scene.AddGameObject("First", {counter}, Under(relay.transform));
        scene.AddGameObject("Grandchild", {counter}, Under(first.transform));
        scene.AddGameObject("Second", {counter}, Under(relay.transform));
        scene.AddGameObject("Bare", {}, Under(relay.transform));
        scene.AddGameObject("Lonely", {Script("ChildMessageRelay"), counter});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    GameTestScene m_Game{{kAssemblyFile}};
};

TEST_F(ChildMessageRelayPlayerTest, AMessageReachesEveryDescendantOnceAndNotTheRelaysOwnObject)
{
    LogCapture log;
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayGamePaused();
    EXPECT_EQ(CounterOf("Relay")->pauses, 0);
    for (const char* name : {"First", "Grandchild", "Second"})
        EXPECT_EQ(CounterOf(name)->pauses, 1) << name;

    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayVisibilityChanged(true);
    for (const char* name : {"First", "Grandchild", "Second"})
    {
        EXPECT_EQ(CounterOf(name)->toggles, 1) << name;
        EXPECT_TRUE(CounterOf(name)->lastToggle) << name;
    }
    // Messages nobody receives need no receiver.
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayRunEnded();
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayControlsEnabled(false);
    EXPECT_EQ(CountOf(log, kLogTypeError), 0);
    EXPECT_EQ(CountOf(log, kLogTypeException), 0);
}

TEST_F(ChildMessageRelayPlayerTest, ARelayWithoutChildrenSendsNothing)
{
    FindTransform("Lonely")->GetComponent<Game::ChildMessageRelay>()->RelayGamePaused();
    EXPECT_EQ(CounterOf("Lonely")->pauses, 0);
    EXPECT_EQ(CounterOf("First")->pauses, 0);
}

// Two probes over grounds that carry a mesh animator: one at height 3 with the
// default ray of 5, one at height 3 with a ray of 2 that ends above its ground.
class RaycastProbePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const std::string ground = R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 4, "y": 1}, "m_Offset": {"x": 0, "y": -0.5}}})";
        scene.AddGameObject("Ground", {ground, Script("MeshAnimator")});
        scene.AddGameObject("FarGround", {ground, Script("MeshAnimator")}, R"({"m_LocalPosition": {"x": 20, "y": 0, "z": 0}})");
        const auto probe = scene.AddGameObject("Probe", {}, R"({"m_LocalPosition": {"x": 0, "y": 3, "z": 0}})");
        const auto shortProbe = scene.AddGameObject("ShortProbe", {}, R"({"m_LocalPosition": {"x": 20, "y": 3, "z": 0}})");
        scene.AddGameObject("Probes", {Script("RaycastProbe", R"("probe": )" + SceneDocument::Reference(probe.transform)),
                                       Script("RaycastProbe", R"("rayLength": 2, "probe": )" +
                                                                  SceneDocument::Reference(shortProbe.transform))});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    GameTestScene m_Game;
};

TEST_F(RaycastProbePlayerTest, TheSpaceKeyPlaysTheAnimationOfTheGroundHitBelowAndAShortRayHitsNothing)
{
    Game::MeshAnimator* near = FindTransform("Ground")->GetComponent<Game::MeshAnimator>();
    Game::MeshAnimator* far = FindTransform("FarGround")->GetComponent<Game::MeshAnimator>();
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 key down space\n3 key up space\n", error)) << error;
    m_Game.RunFrames(1, script);
    EXPECT_FALSE(near->playing) << "no key yet";
    m_Game.RunFrames(2, script);
    ASSERT_TRUE(near->playing);
    EXPECT_NEAR(near->origin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(near->origin.y, 0.0f, 1e-3f) << "the ground's top, straight below";
    EXPECT_FLOAT_EQ(near->origin.z, 0.0f);
    EXPECT_FLOAT_EQ(near->timing, 1250.0f);
    EXPECT_FALSE(far->playing) << "a ray of 2 from height 3 ends above the ground";
}

TEST(RaycastProbeRay, TheDebugRayPastTheHitIsTheReflectedDownVectorPlusTheLift)
{
    struct Case
    {
        Vector3 up;
        float reflectScale, liftScale;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 1, 0}, 2.0f, 5.0f, {5.0f / 3.0f, 11.0f / 3.0f, 0.0f}},
        {{0, 1, 0}, 0.0f, 3.0f, {1.0f, 1.0f, 0.0f}},
        // Turned a quarter: the down vector is +x, reflected it stays +x.
        {{-1, 0, 0}, 1.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        // Turned the other way: the -x component is dropped.
        {{1, 0, 0}, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Game::RaycastProbe::ReflectedRay(test.up, test.reflectScale, test.liftScale), test.expected)
            << test.expected.x << ", " << test.expected.y;
}
}
}
